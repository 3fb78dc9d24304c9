// Importing a folder of 10,000 Markdown notes, each with its own image, into a
// notebook, against copying the same folder with `cp -r` and flushing it with
// `sync`: the import reads, parses and rewrites every note and writes each
// package whole, and like the copy it is on stable storage when it is done.
#include "bench/ratio.h"
#include "core/library/paths.h"
#include "core/library/roots.h"
#include "core/library/storage_lock.h"
#include "core/transfer/transfer_library.h"
#include "tests/core/temp_home.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int folders = 100;
constexpr int notes_per_folder = 100;

void fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "import bench: %s failed: %s\n", what, text.c_str());
  std::exit(1);
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out.flush()) {
    fail("writing the source", path.string());
  }
}

// About 2 KB of Markdown that shows its own image.
std::string note_text(int folder, int note) {
  std::string text = "# Note " + std::to_string(folder) + "-" + std::to_string(note) + "\n\n";
  text += "![Figure](images/figure-" + std::to_string(note) + ".png)\n\n";
  while (text.size() < 2048) {
    text += "Some prose with **emphasis**, a [link](https://example.invalid) and `code`. "
            "中文内容也在这里。\n\n- item one\n- item two\n\n";
  }
  return text;
}

std::string image_bytes(int seed) {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  bytes.resize(8192, static_cast<char>('a' + seed % 26));
  return bytes;
}

void make_source(const fs::path& source) {
  for (int folder = 0; folder < folders; ++folder) {
    const fs::path dir = source / ("folder-" + std::to_string(folder));
    fs::create_directories(dir / "images");
    for (int note = 0; note < notes_per_folder; ++note) {
      write_file(dir / ("note-" + std::to_string(note) + ".md"), note_text(folder, note));
      write_file(dir / "images" / ("figure-" + std::to_string(note) + ".png"),
                 image_bytes(folder + note));
    }
  }
}

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    fail("the command", command);
  }
}

void import(const fs::path& source, const std::string& notebook) {
  auto guard = twe::library::storage::lock();
  if (!guard) {
    fail("lock", guard.error().text());
  }
  const auto result = twe::transfer::transfer_library("import", {source.string()}, notebook);
  if (!result) {
    fail("import", result.error().text());
  }
  if (result->note_count != folders * notes_per_folder) {
    fail("import", "wrong note count " + std::to_string(result->note_count));
  }
}

} // namespace

int main() {
  // Both sides share the disk with everything else on the machine; five
  // alternating rounds give steadier medians than three.
  constexpr int rounds = 5;
  twe::test::TempHome home;
  if (auto roots = twe::library::ensure_roots(); !roots) {
    fail("roots", roots.error().text());
  }
  // Every round writes to a place of its own, so that none pays for another.
  for (int round = 0; round < rounds; ++round) {
    fs::create_directory(*twe::library::notebooks_root() / ("Bench " + std::to_string(round)));
  }
  const fs::path source = home.path() / "source";
  const fs::path copies = home.path() / "copies";
  fs::create_directory(copies);
  make_source(source);
  ::sync();

  int imports = 0, copied = 0;
  twe::bench::compare(
      "import 10000 Markdown files with images", 3, rounds,
      [&] { import(source, "Bench " + std::to_string(imports++)); },
      [&] {
        const fs::path copy = copies / std::to_string(copied++);
        run("cp -r '" + source.string() + "' '" + copy.string() + "' && sync");
      });
  return 0;
}
