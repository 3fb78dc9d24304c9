#pragma once

#include "core/base/error.h"
#include "core/base/json.h"
#include "core/base/time_format.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twe::library {

// `.notebook.json`
struct NotebookMeta {
  std::string icon = "folder.fill";
  std::optional<std::string> color_hex;
  bool operator==(const NotebookMeta&) const = default;
};

// `.note.json`
struct NoteMeta {
  std::string icon = "document";
  std::optional<std::string> color_hex;
  bool operator==(const NoteMeta&) const = default;
};

// `.order.json`: bare names in display order; may be stale or repeat.
struct OrderFile {
  std::vector<std::string> notebooks;
  std::vector<std::string> notes;
  bool operator==(const OrderFile&) const = default;
};

// A trash entry's `meta.json`.
struct TrashMeta {
  std::string id;
  std::string kind; // "note" or "notebook"
  std::string original_path;
  std::string title;
  base::TimePoint trashed_at;
  std::optional<base::TimePoint> created_at;
  bool operator==(const TrashMeta&) const = default;
};

// The whole regular file at `path`: nothing when there is no entry there, and
// the system's error when there is one that cannot be read.
base::Result<std::optional<std::string>> read_existing_file(const std::filesystem::path& path);

// Readers never fail: a missing, unreadable or invalid file gives the default.
// The `_for_update` forms are for an operation that changes the record and
// writes it back: the default when it is missing or invalid (the write then
// replaces it), but the system's error when it exists and cannot be read, so
// that a passing read failure never overwrites the user's settings.
NotebookMeta read_meta(const std::filesystem::path& dir);
base::Result<NotebookMeta> read_meta_for_update(const std::filesystem::path& dir);
base::Status write_meta(const std::filesystem::path& dir, const NotebookMeta& meta);
NoteMeta read_note_meta(const std::filesystem::path& package);
base::Result<NoteMeta> read_note_meta_for_update(const std::filesystem::path& package);
base::Status write_note_meta(const std::filesystem::path& package, const NoteMeta& meta);
OrderFile read_order(const std::filesystem::path& dir);
// The order file of `dir` for an operation that changes it and writes it
// back: empty lists when it is missing or not a valid record (the write then
// replaces it), but the system's error when it exists and cannot be read, so
// that a passing read failure never overwrites the user's order.
base::Result<OrderFile> read_order_for_update(const std::filesystem::path& dir);
// Creates `dir` and its missing parents first.
base::Status write_order(const std::filesystem::path& dir, const OrderFile& order);
// The trash entry's record, or none when `meta.json` is missing or invalid.
std::optional<TrashMeta> read_trash_meta(const std::filesystem::path& entry);
// The same from the text of a `meta.json` already read.
std::optional<TrashMeta> parse_trash_meta(std::string_view text);
// The record as JSON, keys in their declared order.
base::Json trash_meta_json(const TrashMeta& meta);
base::Status write_trash_meta(const std::filesystem::path& entry, const TrashMeta& meta);

// Order-list helpers; the caller writes the file.
void append_order_item(std::vector<std::string>& list, const std::string& name);
void remove_order_item(std::vector<std::string>& list, const std::string& name);
void rename_order_item(std::vector<std::string>& list, const std::string& old_name,
                       const std::string& new_name);
// Listed entries first in list order, the rest after in their given order.
void sort_by_order(std::vector<std::filesystem::path>& entries,
                   const std::vector<std::string>& list);

} // namespace twe::library
