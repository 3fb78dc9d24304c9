// A restore of a backup file holding the input into a library of its own
// (empty notebooks root and trash). A failed restore leaves every file as it
// was; a successful one adds a top-level notebook and trash entries only, and
// only on a file that the reader accepts. The library is emptied again after
// each input.

#include "core/library/paths.h"
#include "core/library/roots.h"
#include "core/library/storage_lock.h"
#include "core/transfer/backup/backup_reader.h"
#include "core/transfer/backup/restore.h"
#include "fuzz_home.h"

#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using twe::fuzz::require;

// Every entry below the scratch directory by relative path, with its type.
std::map<std::string, fs::file_type> tree() {
  std::map<std::string, fs::file_type> entries;
  for (const auto& entry : fs::recursive_directory_iterator(twe::fuzz::scratch())) {
    entries.emplace(fs::relative(entry.path(), twe::fuzz::scratch()).native(),
                    entry.symlink_status().type());
  }
  return entries;
}

// The first path that is in one tree and not in the other, or that changed type.
std::string first_difference(const std::map<std::string, fs::file_type>& a,
                             const std::map<std::string, fs::file_type>& b) {
  for (const auto* one : {&a, &b}) {
    const auto* other = one == &a ? &b : &a;
    for (const auto& [path, type] : *one) {
      const auto found = other->find(path);
      if (found == other->end() || found->second != type) {
        return path;
      }
    }
  }
  return {};
}

void empty_directory(const fs::path& directory) {
  for (const auto& entry : fs::directory_iterator(directory)) {
    fs::remove_all(entry.path());
  }
}

bool is_below(const fs::path& path, const fs::path& directory) {
  const auto relative = path.lexically_relative(directory);
  return !relative.empty() && *relative.begin() != "..";
}

struct Library {
  fs::path notebooks;
  fs::path trash;
  fs::path backup;
  std::map<std::string, fs::file_type> baseline;
};

const Library& library() {
  static const Library library = [] {
    twe::fuzz::home();
    require(twe::library::ensure_roots().has_value(), "library roots");
    // Without the first-run sample: restores start from an empty library.
    empty_directory(*twe::library::notebooks_root());
    empty_directory(*twe::library::trash_root());
    // The lock file belongs to the baseline.
    require(twe::library::storage::lock().has_value(), "storage lock");
    Library made{*twe::library::notebooks_root(),
                 *twe::library::trash_root(),
                 twe::fuzz::scratch() / "backup.json",
                 {}};
    twe::fuzz::write_file(made.backup, "");
    made.baseline = tree();
    return made;
  }();
  return library;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Library& lib = library();
  twe::fuzz::write_file(lib.backup, twe::fuzz::text_of(data, size));

  auto lock = twe::library::storage::lock();
  require(lock.has_value(), "storage lock");
  const auto restored = twe::transfer::restore(lib.backup.native());
  const auto after = tree();

  if (!restored) {
    require(after == lib.baseline, "a failed restore leaves every file as it was",
            first_difference(after, lib.baseline));
  } else {
    require(twe::transfer::read_backup(lib.backup, [](auto&) { return true; }).has_value(),
            "a restored backup is one the reader accepts");
    const fs::path group = lib.notebooks / restored->path;
    require(group.parent_path() == lib.notebooks && fs::is_directory(fs::symlink_status(group)),
            "the result names a new top-level notebook");
    for (const auto& [path, type] : lib.baseline) {
      require(after.contains(path), "restoring removes nothing", path);
    }
    for (const auto& [path, type] : after) {
      if (lib.baseline.contains(path)) {
        continue;
      }
      const fs::path full = twe::fuzz::scratch() / path;
      require(is_below(full, group) || is_below(full, lib.trash),
              "a restore adds only to its notebook and to the trash", path);
      require(type == fs::file_type::regular || type == fs::file_type::directory,
              "a restore adds only files and directories", path);
    }
  }
  empty_directory(lib.notebooks);
  empty_directory(lib.trash);
  return 0;
}
