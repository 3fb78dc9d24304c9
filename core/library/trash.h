#pragma once

#include "core/base/error.h"
#include "core/library/metadata.h"
#include "core/library/records.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace twe::library {

// Each operation runs under the storage lock; the trashing ones and the
// listing and emptying also expect the library roots to exist. Trashing and
// restoring move the item's directory with one rename and leave order files as
// they are, so a restored item takes its old place again.

// Moves the note package at the library-relative `path` into a new trash entry.
base::Status move_note_to_trash(std::string_view path);
// Moves the notebook directory at `path`, with everything below it, into a new trash entry.
base::Status move_notebook_to_trash(std::string_view path);

// The trash entries with a valid meta.json, most recently trashed first.
base::Result<std::vector<LibraryTrashItem>> list_trash();

// Moves the entry's item back to its original path, recreating missing parent
// notebooks as plain directories, then deletes the entry. "目标已存在：" + the
// original path when something occupies it.
base::Status restore_trash_item(std::string_view id);

// The record in the trash entry's `meta.json`, or why there is none: the
// system's error when the file cannot be read, the JSON reader's when it is
// not JSON or not a trash record.
base::Result<TrashMeta> load_trash_meta(const std::filesystem::path& entry);

// Deletes the entry for good; an entry that no longer exists is no failure.
base::Status permanently_delete_trash_item(std::string_view id);

// Deletes every entry directory of the trash; anything else in it stays.
base::Status empty_trash();

} // namespace twe::library
