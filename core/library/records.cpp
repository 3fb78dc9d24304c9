/*
 * Turns library records into JSON objects for pages, setting keys in the order the structs declare
 * them. Absent optional texts and times become JSON null instead of a missing key, so every record
 * of one kind carries the same keys. Times become RFC 3339 UTC text through base::to_rfc3339, and
 * a notebook turns its notes and child notebooks into arrays, recursing once for each level of
 * nesting.
 */
#include "core/library/records.h"

namespace twe::library {
namespace {

using base::Json;

Json optional_text(const std::optional<std::string>& text) {
  // Null and not a missing key, so a page can always read every field.
  return text ? Json(*text) : Json(nullptr);
}

// Records give UTC times with the "+00:00" offset.
Json time_text(base::TimePoint time) {
  // UtcSuffix::Offset picks the "+00:00" form over other UTC suffixes.
  return base::to_rfc3339(time, base::UtcSuffix::Offset);
}

Json optional_time(const std::optional<base::TimePoint>& time) {
  return time ? time_text(*time) : Json(nullptr);
}

} // namespace

Json to_json(const LibraryNote& note) {
  Json record = Json::object();
  record["id"] = note.id;
  record["title"] = note.title;
  record["notebookPath"] = note.notebook_path;
  record["icon"] = note.icon;
  record["colorHex"] = optional_text(note.color_hex);
  record["createdAt"] = optional_time(note.created_at);
  record["modifiedAt"] = optional_time(note.modified_at);
  return record;
}

Json to_json(const LibraryNotebook& notebook) {
  Json notes = Json::array();
  for (const auto& note : notebook.notes) {
    notes.push_back(to_json(note));
  }
  Json children = Json::array();
  // Each child turns its own children into an array in turn, so the JSON nests exactly as deep as
  // the notebooks do.
  for (const auto& child : notebook.children) {
    children.push_back(to_json(child));
  }
  Json record = Json::object();
  record["id"] = notebook.id;
  record["name"] = notebook.name;
  record["parentPath"] = optional_text(notebook.parent_path);
  record["icon"] = notebook.icon;
  record["colorHex"] = optional_text(notebook.color_hex);
  record["notes"] = std::move(notes);
  record["children"] = std::move(children);
  return record;
}

Json to_json(const LibraryTrashItem& item) {
  Json record = Json::object();
  record["id"] = item.id;
  record["kind"] = item.kind;
  record["originalPath"] = item.original_path;
  record["title"] = item.title;
  // trashed_at is required and so never null, unlike createdAt.
  record["trashedAt"] = time_text(item.trashed_at);
  record["createdAt"] = optional_time(item.created_at);
  return record;
}

Json to_json(const NoteVersionInfo& version) {
  Json record = Json::object();
  record["id"] = version.id;
  // Already formatted local text, passed through as it is, unlike the RFC 3339 times of the other
  // records.
  record["createdAt"] = version.created_at;
  record["size"] = version.size;
  record["preview"] = version.preview;
  return record;
}

} // namespace twe::library
