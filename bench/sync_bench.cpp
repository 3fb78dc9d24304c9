// Syncing a library of 10,000 notes (100 notebooks of 100) with a bare
// repository on a local path, against the `git` program doing the same on the
// same repository: 100 notes changed, then add, commit, pull and push. And the
// idle cost of an automatic sync when nothing changed, against git's add,
// commit, pull and push with nothing to do.
#include "bench/ratio.h"
#include "core/sync/git_handle.h"
#include "core/sync/sync_library.h"
#include "tests/core/temp_home.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace twe;

constexpr int kNotebooks = 100;
constexpr int kNotesEach = 100;
constexpr int kChanged = 100;

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

void make_library(const fs::path& root) {
  for (int b = 0; b < kNotebooks; ++b) {
    const fs::path notebook = root / ("Notebook " + std::to_string(b));
    fs::create_directories(notebook);
    write_file(notebook / ".notebook.json", "{\n  \"icon\": \"folder\",\n  \"colorHex\": null\n}");
    for (int n = 0; n < kNotesEach; ++n) {
      const std::string name = "Note " + std::to_string(n);
      fs::create_directories(notebook / name);
      write_file(notebook / name / (name + ".md"),
                 "# " + name + "\n\nSome text of note " + std::to_string(b * kNotesEach + n) +
                     ", long enough to be a paragraph of an ordinary note.\n");
      write_file(notebook / name / ".note.json",
                 "{\n  \"icon\": \"document\",\n  \"colorHex\": null\n}");
    }
  }
}

// Appends a line to `kChanged` notes spread over the library.
void change_notes(const fs::path& root, int round) {
  for (int i = 0; i < kChanged; ++i) {
    const std::string name = "Note " + std::to_string(i % kNotesEach);
    const fs::path file =
        root / ("Notebook " + std::to_string(i % kNotebooks)) / name / (name + ".md");
    std::ofstream(file, std::ios::binary | std::ios::app) << "Round " << round << ".\n";
  }
}

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
}

void sync_or_die() {
  if (const auto synced = sync::sync_now(); !synced) {
    std::fprintf(stderr, "sync failed: %s\n", synced.error().text().c_str());
    std::exit(1);
  }
}

} // namespace

int main() {
  const test::TempHome home;
  const fs::path remote = home.path() / "remote.git";
  const fs::path root = home.app_support() / "Notebooks";
  fs::create_directories(home.app_support() / "Trash");
  make_library(root);
  run("git init --quiet --bare '" + remote.string() + "'");
  if (!sync::sync_configure(remote.string(), 0, std::nullopt)) {
    return 1;
  }
  sync_or_die();

  const std::string git =
      "git -C '" + root.string() + "' -c user.name=Bench -c user.email=bench@example.invalid ";
  const std::string git_sync = git + "add -A && " + git + "commit --quiet -m Bench && " + git +
                               "pull --quiet --no-rebase --no-edit origin main && " + git +
                               "push --quiet origin main";
  const std::string git_idle = git + "add -A && (" + git + "commit --quiet -m Bench || true) && " +
                               git + "pull --quiet --no-rebase --no-edit origin main && " + git +
                               "push --quiet origin main";
  int round = 0;
  const auto ours = [&] {
    change_notes(root, ++round);
    sync_or_die();
  };
  const auto reference = [&] {
    change_notes(root, ++round);
    run(git_sync + " >/dev/null 2>&1");
  };
  // The note changes take the same time on both sides and are counted on both.
  bench::compare("sync_100_of_10000_notes", 1.5, 5, ours, reference);
  bench::compare(
      "sync_idle", 1.5, 5, [] { sync_or_die(); },
      [&] { run("(" + git_idle + ") >/dev/null 2>&1"); });
  return 0;
}
