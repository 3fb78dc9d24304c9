// A note save that keeps a version, against the bare atomic writes of the same
// bytes to the same places: what the save adds on top of the storage floor is
// the read, the comparison, the history listing and the pruning.
#include "bench/ratio.h"
#include "core/library/atomic_write.h"
#include "core/library/note_content.h"
#include "core/library/paths.h"
#include "tests/core/temp_home.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using twe::base::TimePoint;

// About 16 KB of Markdown, a long note.
std::string note_text(const std::string& marker) {
  std::string text = "# Bench\n\n";
  for (int paragraph = 0; text.size() < 16 * 1024; ++paragraph) {
    text += "## Section " + std::to_string(paragraph) + " " + marker + "\n\n";
    text += "Some prose with **emphasis**, a [link](https://example.invalid) and `code`, "
            "long enough to wrap in the editor. 中文内容也在这里。\n\n";
    text += "- item one\n- item two\n- item three\n\n";
  }
  return text;
}

void fail(const char* what, const twe::base::LibraryError& error) {
  std::fprintf(stderr, "content bench: %s failed: %s\n", what, error.text().c_str());
  std::exit(1);
}

} // namespace

int main() {
  twe::test::TempHome home;
  const fs::path package = *twe::library::notebooks_root() / "Bench" / "Note";
  fs::create_directories(package);
  const std::string texts[2] = {note_text("a"), note_text("b")};
  std::ofstream(package / "Note.md", std::ios::binary) << texts[0];

  // Each save's clock runs 100 s ahead of the last, so every save makes a new
  // version; after 40 the oldest is pruned on each save, the steady state.
  const TimePoint start = std::chrono::system_clock::now();
  int saves = 0;
  auto save = [&] {
    const std::string& current = texts[saves % 2];
    const std::string& next = texts[(saves + 1) % 2];
    if (auto saved = twe::library::save_note("Bench/Note", next, current, start + saves * 100s);
        !saved) {
      fail("save", saved.error());
    }
    ++saves;
  };
  const fs::path floor_version = package / "versions" / "floor-version";
  const fs::path floor_note = package / "floor-note";
  int floors = 0;
  auto floor = [&] {
    if (auto written = twe::library::atomic_write(floor_version, texts[floors % 2]); !written) {
      fail("floor", written.error());
    }
    if (auto written = twe::library::atomic_write(floor_note, texts[(floors + 1) % 2]); !written) {
      fail("floor", written.error());
    }
    ++floors;
  };

  for (int warm = 0; warm < 45; ++warm) {
    save();
    floor();
  }
  twe::bench::compare("content_save", 1.5, 200, save, floor);
  return 0;
}
