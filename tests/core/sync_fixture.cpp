#include "tests/core/sync_fixture.h"

#include "core/library/note_content.h"
#include "core/sync/git_handle.h"
#include "tests/core/files.h"

#include <stdlib.h>

namespace twe::test {

namespace fs = std::filesystem;

SyncTest::SyncTest() : remote_(home_.path() / "remote.git") {
  sync::ensure_git();
  git_repository* bare = nullptr;
  if (git_repository_init(&bare, remote_.c_str(), 1) != 0) {
    throw std::runtime_error("cannot make the bare repository");
  }
  git_repository_free(bare);
  for (const char machine : {'a', 'b'}) {
    use(machine);
    // Existing roots: no first-run sample library.
    fs::create_directories(root(machine));
    fs::create_directories(machine_home(machine) / ".local/share/TarnwickEditor/Trash");
    if (!sync::sync_configure(remote_.string(), 0, std::nullopt)) {
      throw std::runtime_error("cannot configure sync");
    }
  }
  use('a');
}

fs::path SyncTest::machine_home(char machine) const {
  return home_.path() / std::string(1, machine);
}

void SyncTest::use(char machine) {
  fs::create_directories(machine_home(machine));
  setenv("HOME", machine_home(machine).c_str(), 1);
}

fs::path SyncTest::root(char machine) const {
  return machine_home(machine) / ".local/share/TarnwickEditor/Notebooks";
}

sync::SyncOutcome SyncTest::sync_on(char machine) {
  use(machine);
  auto outcome = sync::sync_now();
  if (!outcome) {
    ADD_FAILURE() << "sync on " << machine << ": " << outcome.error().text();
    return {};
  }
  return *outcome;
}

void SyncTest::converge() {
  sync_on('a');
  sync_on('b');
  sync_on('a');
}

std::string SyncTest::text(char machine, std::string_view note) {
  const fs::path package = root(machine) / note;
  return read_bytes(package / (package.filename().string() + ".md"));
}

void SyncTest::save(char machine, std::string_view note, std::string_view text) {
  use(machine);
  const auto saved = library::write_note(note, text);
  ASSERT_TRUE(saved) << saved.error().text();
}

std::map<std::string, std::string> SyncTest::files(char machine) {
  std::map<std::string, std::string> result;
  for (auto& [path, bytes] : tree_of(root(machine))) {
    if (!path.starts_with(".git/") && path != ".git" && bytes != "<dir>") {
      result.emplace(path, bytes);
    }
  }
  return result;
}

} // namespace twe::test
