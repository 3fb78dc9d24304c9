/*
 * Moves notes and notebooks into the trash and back. Each trash entry is a directory named by a
 * new UUID that holds the moved directory as "payload" beside a meta.json record. move_to_trash
 * renames into a new entry and writes the record afterwards. list_trash reads the records newest
 * first, and restore_trash_item renames the payload back without replacing anything. Deletion
 * removes the payload before the record.
 */
#include "core/library/trash.h"

#include "core/base/files.h"
#include "core/base/json.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/base/uuid.h"
#include "core/library/listing.h"
#include "core/library/metadata.h"
#include "core/library/note_package.h"
#include "core/library/paths.h"
#include "core/library/remove_tree.h"
#include "core/library/roots.h"
#include "core/library/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPayload = "payload";
constexpr const char* kMetaFile = "meta.json";

// Turns a std::error_code into the same operating-system failure the POSIX calls give.
std::unexpected<base::LibraryError> fail_code(const std::error_code& error) {
  return base::fail_os(error.value());
}

// Removes a trash entry: its payload first, so that an entry whose removal
// fails part-way keeps its record, stays listed and can be deleted again.
base::Status remove_entry(const fs::path& entry) {
  TWE_TRY(remove_tree(entry / kPayload));
  return remove_tree(entry);
}

// Moves `dir` into a new entry as its payload, then records where it came from.
base::Status move_to_trash(const fs::path& dir, std::string_view path, const char* kind) {
  const std::string name = dir.filename().native();
  // A directory name that is not UTF-8 gets the kind, "note" or "notebook", as its title.
  TrashMeta meta{.id = base::new_uuid(),
                 .kind = kind,
                 .original_path = std::string(path),
                 .title = base::is_valid_utf8(name) ? name : kind,
                 .trashed_at = {},
                 .created_at = file_created_at(dir)};
  const auto entry = TWE_TRY(trash_entry(meta.id));
  TWE_TRY(create_dir_all(entry));
  if (::rename(dir.c_str(), (entry / kPayload).c_str()) != 0) {
    return base::fail_last_os();
  }
  // Set only after the rename succeeds, so the recorded time is when the payload left the library.
  meta.trashed_at = std::chrono::system_clock::now();
  return write_trash_meta(entry, meta);
}

// Renames without ever replacing what is at `to`.
base::Status rename_new(const fs::path& from, const fs::path& to, const std::string& occupied) {
  // With RENAME_NOREPLACE the kernel refuses an existing target with EEXIST, which becomes the
  // caller's occupied message.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return {};
  }
  if (errno == EEXIST) {
    return base::fail(occupied);
  }
  // File systems without the flag: the caller has checked that `to` is free.
  if (errno == EINVAL && ::rename(from.c_str(), to.c_str()) == 0) {
    return {};
  }
  return base::fail_last_os();
}

} // namespace

base::Status move_note_to_trash(std::string_view path) {
  const auto package = TWE_TRY(notebook_path(path));
  // Checked in this order, a missing note and a directory that is not a note package get different
  // messages.
  if (!base::exists(package, base::Links::Follow)) {
    return base::fail("笔记不存在：" + std::string(path));
  }
  if (!is_note_package(package)) {
    return base::fail("不是有效笔记包：" + std::string(path));
  }
  return move_to_trash(package, path, "note");
}

base::Status move_notebook_to_trash(std::string_view path) {
  const auto dir = TWE_TRY(notebook_path(path));
  if (!base::is_directory(dir, base::Links::Follow)) {
    return base::fail("笔记本不存在：" + std::string(path));
  }
  return move_to_trash(dir, path, "notebook");
}

base::Result<std::vector<LibraryTrashItem>> list_trash() {
  const auto root = TWE_TRY(trash_root());
  std::error_code error;
  fs::directory_iterator entries(root, error);
  if (error) {
    return fail_code(error);
  }
  struct Listed {
    std::string trashed_at; // the record's text, which orders the list
    LibraryTrashItem item;
  };
  std::vector<Listed> listed;
  // An entry that cannot be read ends the listing there, like the end of the directory.
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const fs::path entry = entries->path();
    if (!base::is_directory(entry, base::Links::Follow)) {
      continue;
    }
    auto meta = read_trash_meta(entry);
    // Entries whose record cannot be read are left out of the list rather than failing it.
    if (!meta) {
      continue;
    }
    auto created = meta->created_at;
    if (!created) {
      created = file_created_at(entry / kPayload);
      // A payload creation time later than the trash time cannot be the note's, so it is dropped
      // and created stays empty.
      if (created && *created > meta->trashed_at) {
        created.reset();
      }
    }
    // The record time is kept as RFC 3339 text. The stable sort below orders on that text in
    // descending order, newest first. Entries with equal text keep directory order.
    listed.push_back({base::to_rfc3339(meta->trashed_at, base::UtcSuffix::Offset),
                      {std::move(meta->id), std::move(meta->kind), std::move(meta->original_path),
                       std::move(meta->title), meta->trashed_at, created}});
  }
  std::stable_sort(listed.begin(), listed.end(),
                   [](const Listed& a, const Listed& b) { return a.trashed_at > b.trashed_at; });
  std::vector<LibraryTrashItem> items;
  items.reserve(listed.size());
  for (auto& one : listed) {
    items.push_back(std::move(one.item));
  }
  return items;
}

base::Status restore_trash_item(std::string_view id) {
  const auto entry = TWE_TRY(trash_entry(id));
  const auto meta = TWE_TRY(load_trash_meta(entry));
  const auto target = TWE_TRY(notebook_path(meta.original_path));
  TWE_TRY(create_dir_all(target.parent_path()));
  const std::string occupied = "目标已存在：" + meta.original_path;
  // Links::Stay makes even a dangling symbolic link at the target count as occupied.
  if (base::exists(target, base::Links::Stay)) {
    return base::fail(occupied);
  }
  // rename_new still refuses a target that appears between the check above and the rename.
  TWE_TRY(rename_new(entry / kPayload, target, occupied));
  // With the payload moved out, this removes what remains of the entry, its record included.
  return remove_tree(entry);
}

base::Result<TrashMeta> load_trash_meta(const fs::path& entry) {
  // Read once: a second read to tell why the first failed could succeed and
  // hide the system's error behind a record error.
  const auto text = TWE_TRY(read_file_bytes(entry / kMetaFile));
  if (auto meta = parse_trash_meta(text)) {
    return std::move(*meta);
  }
  // Text that is not JSON returns parse_json's error. Only well-formed JSON that is not a record
  // reaches the record error below.
  TWE_TRY(base::parse_json(text));
  return std::unexpected(base::LibraryError::json(
      "meta.json is not a trash record: id, kind, originalPath, title and trashedAt are required"));
}

base::Status permanently_delete_trash_item(std::string_view id) {
  const auto entry = TWE_TRY(trash_entry(id));
  if (!base::exists(entry, base::Links::Follow)) {
    // An entry that is already gone counts as deleted, so deleting the same id twice succeeds.
    return {};
  }
  return remove_entry(entry);
}

base::Status empty_trash() {
  const auto root = TWE_TRY(trash_root());
  std::error_code error;
  fs::directory_iterator entries(root, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    if (!base::is_directory(entries->path(), base::Links::Follow)) {
      continue;
    }
    // The first failed removal stops the emptying; later entries are left for another try.
    TWE_TRY(remove_entry(entries->path()));
  }
  if (error) {
    // Unlike list_trash, an iteration error here is reported.
    return fail_code(error);
  }
  return {};
}

} // namespace twe::library
