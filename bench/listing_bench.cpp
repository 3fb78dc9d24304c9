// Listing a library of 10,000 notes in 500 notebooks against a plain walk that
// makes the same file-system calls: list each notebook, look at each entry and
// its Markdown file, take each package's birth time and read every metadata file.
#include "bench/ratio.h"
#include "core/base/json.h"
#include "core/library/listing.h"
#include "core/library/paths.h"
#include "core/library/records.h"
#include "tests/core/temp_home.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace twe;

constexpr int kTopLevel = 100;
constexpr int kChildren = 4;
// 100 top-level notebooks with 4 children each make 500 notebooks; at 20 notes each, 10,000 notes,
// the count checked in main.
constexpr int kNotesEach = 20;

// Write errors are not checked; the note count check in main catches a library that came out
// short.
void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// quoted_list("Note ", 3) yields ["Note 0", "Note 1", "Note 2"].
std::string quoted_list(const std::string& stem, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    list += (i ? ", \"" : "\"") + stem + std::to_string(i) + "\"";
  }
  return "[" + list + "]";
}

// `children` only fills the order file; make_library creates the child directories themselves.
// Each note gets empty assets and versions directories.
void make_notebook(const fs::path& dir, int children) {
  fs::create_directories(dir);
  write_file(dir / ".notebook.json", "{\n  \"icon\": \"folder\",\n  \"colorHex\": \"#36f\"\n}");
  write_file(dir / ".order.json", "{\n  \"notebooks\": " + quoted_list("Child ", children) +
                                      ",\n  \"notes\": " + quoted_list("Note ", kNotesEach) +
                                      "\n}");
  for (int i = 0; i < kNotesEach; ++i) {
    const std::string name = "Note " + std::to_string(i);
    const fs::path package = dir / name;
    fs::create_directories(package / "assets");
    fs::create_directories(package / "versions");
    write_file(package / (name + ".md"), "# " + name + "\n\nSome text of the note.\n");
    write_file(package / ".note.json", "{\n  \"icon\": \"document\",\n  \"colorHex\": null\n}");
  }
}

void make_library(const fs::path& root) {
  fs::create_directories(root);
  write_file(root / ".order.json", "{\n  \"notebooks\": " + quoted_list("Notebook ", kTopLevel) +
                                       ",\n  \"notes\": []\n}");
  for (int top = 0; top < kTopLevel; ++top) {
    const fs::path dir = root / ("Notebook " + std::to_string(top));
    make_notebook(dir, kChildren);
    for (int child = 0; child < kChildren; ++child) {
      make_notebook(dir / ("Child " + std::to_string(child)), 0);
    }
  }
}

// Counts bytes read and answers 0 when the file cannot be opened, as for the root's absent
// .notebook.json.
std::size_t read_small_file(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return 0;
  }
  char buffer[4096];
  std::size_t total = 0;
  for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) > 0;) {
    total += static_cast<std::size_t>(count);
  }
  ::close(fd);
  return total;
}

struct Totals {
  std::size_t notebooks = 0;
  std::size_t notes = 0;
  std::size_t bytes = 0;
};

// Entries starting with a dot are skipped, which drops the metadata files. A directory holding
// <name>/<name>.md is a note package; any other directory is a child notebook and is walked
// recursively.
void reference_walk(const fs::path& dir, bool is_root, Totals& totals) {
  totals.bytes += read_small_file(dir / ".order.json");
  if (!is_root) {
    ++totals.notebooks;
    totals.bytes += read_small_file(dir / ".notebook.json");
  }
  DIR* handle = ::opendir(dir.c_str());
  if (handle == nullptr) {
    std::perror("opendir");
    std::exit(1);
  }
  while (const dirent* entry = ::readdir(handle)) {
    const std::string name = entry->d_name;
    if (name.starts_with('.')) {
      continue;
    }
    const fs::path path = dir / name;
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      continue;
    }
    if (::stat((path / (name + ".md")).c_str(), &status) != 0) {
      reference_walk(path, false, totals);
      continue;
    }
    // The birth time is fetched and discarded; only the cost of the call is being matched.
    struct statx born;
    ::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &born);
    totals.bytes += read_small_file(path / ".note.json");
    ++totals.notes;
  }
  ::closedir(handle);
}

// Adds each notebook's notes and those of all its descendants.
std::size_t count_notes(const std::vector<library::LibraryNotebook>& notebooks) {
  std::size_t count = 0;
  for (const auto& notebook : notebooks) {
    count += notebook.notes.size() + count_notes(notebook.children);
  }
  return count;
}

} // namespace

int main() {
  test::TempHome home;
  const fs::path root = *library::notebooks_root();
  make_library(root);
  fs::create_directories(*library::trash_root());

  // Warm the caches and check that both walks see the whole library.
  Totals totals;
  // This first walk and listing also warm the caches before any timing.
  reference_walk(root, true, totals);
  const auto listed = library::list_notebooks();
  // Both sides must agree, and the total must be 100 × 5 × 20 = 10,000.
  if (!listed || count_notes(*listed) != totals.notes ||
      totals.notes != kTopLevel * (1 + kChildren) * kNotesEach) {
    std::fprintf(stderr, "listing and reference disagree\n");
    return 1;
  }

  // The totals are discarded; only the file-system work is timed.
  const auto reference = [&root] {
    Totals walked;
    reference_walk(root, true, walked);
  };
  twe::bench::compare(
      "listing", 2.0, 15,
      [] {
        if (!library::list_notebooks()) {
          std::exit(1);
        }
      },
      reference);
  // The command's whole answer: the listing serialised as compact JSON.
  twe::bench::compare(
      "listing_json", 2.0, 15,
      [] {
        // This variant also times turning each notebook into JSON and dumping it compactly; empty
        // output counts as failure.
        const auto notebooks = library::list_notebooks();
        base::Json records = base::Json::array();
        for (const auto& notebook : *notebooks) {
          records.push_back(library::to_json(notebook));
        }
        if (base::dump_compact(records).empty()) {
          std::exit(1);
        }
      },
      reference);
  return 0;
}
