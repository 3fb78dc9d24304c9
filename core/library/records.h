/*
 * Plain data records for notes, notebooks, trash items and note versions, each turned into JSON by
 * the to_json overload of the same type. None of the types holds any behavior, and each optional
 * member becomes JSON null when empty.
 */
#pragma once

#include "core/base/json.h"
#include "core/base/time_format.h"

#include <optional>
#include <string>
#include <vector>

namespace twe::library {

// Records sent to pages; to_json keeps the declared key order.
struct LibraryNote {
  std::string id;
  std::string title;
  std::string notebook_path;
  std::string icon;
  std::optional<std::string> color_hex;
  std::optional<base::TimePoint> created_at;
  std::optional<base::TimePoint> modified_at;
};

// A notebook holds its notes and child notebooks by value, so a whole tree is one value.
struct LibraryNotebook {
  std::string id;
  std::string name;
  std::optional<std::string> parent_path;
  std::string icon;
  std::optional<std::string> color_hex;
  std::vector<LibraryNote> notes;
  // Children nest recursively, and to_json walks them to any depth.
  std::vector<LibraryNotebook> children;
};

struct LibraryTrashItem {
  std::string id;
  std::string kind;
  std::string original_path;
  std::string title;
  // Always present, unlike created_at, and so always written as a time.
  base::TimePoint trashed_at;
  std::optional<base::TimePoint> created_at;
};

struct NoteVersionInfo {
  std::string id;
  std::string created_at; // local time, "%Y-%m-%d %H:%M:%S"
  std::uint64_t size;
  std::string preview;
};

base::Json to_json(const LibraryNote& note);
base::Json to_json(const LibraryNotebook& notebook);
base::Json to_json(const LibraryTrashItem& item);
base::Json to_json(const NoteVersionInfo& version);

} // namespace twe::library
