/*
 * Renames and moves notes and notebooks inside the library while keeping each parent directory's
 * order file in step. Each public function resolves library-relative paths with notebook_path,
 * reads every order file it will change before the first rename, renames directories with
 * base::rename_entry, and only then edits and writes the orders. For notes it also renames the
 * package's Markdown file, rewrites its leading heading, and reads the note before and after so
 * the PathChange carries both texts. No step is undone when a later one fails, so a failure can
 * leave the disk and the orders partly changed.
 */
#include "core/library/rename_move.h"

#include "core/base/files.h"
#include "core/base/messages.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/leading_heading.h"
#include "core/library/metadata.h"
#include "core/library/names.h"
#include "core/library/note_content.h"
#include "core/library/paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInvalidPath = "无效路径";

// The directory's name, or `fallback` when it is not UTF-8.
std::string item_name(const fs::path& dir, std::string_view fallback) {
  // A name that is not UTF-8 cannot go into the JSON text records, hence the fallback.
  std::string name = dir.filename().native();
  return base::is_valid_utf8(name) ? name : std::string(fallback);
}

// Example: "Plan" gives "Plan.md", the Markdown file named after its package.
std::string markdown_name(std::string_view name) {
  return std::string(name) + ".md";
}

PathChange note_change(std::string_view from, std::string to, std::string before,
                       std::string after) {
  return {std::string(from), std::move(to), "note", std::move(before), std::move(after)};
}

PathChange notebook_change(std::string_view from, std::string to) {
  return {std::string(from), std::move(to), "notebook", std::nullopt, std::nullopt};
}

// Renames the package directory, then its Markdown file, rewrites the heading
// and the notebook's order. Steps already done stay when a later one fails.
base::Status rename_package(const fs::path& package, const std::string& old_name,
                            const std::string& new_name) {
  const fs::path parent = package.parent_path();
  // A package with no parent directory cannot be renamed within one.
  if (parent.empty()) {
    return base::fail(kInvalidPath);
  }
  const fs::path target = parent / new_name;
  // With Links::Follow a link already standing at the target name counts as taken.
  if (base::exists(target, base::Links::Follow)) {
    return base::fail("同一笔记本下已存在同名笔记");
  }
  // Read before anything moves: an order that cannot be read stops the rename.
  auto order = TWE_TRY(read_order_for_update(parent));
  TWE_TRY(base::rename_entry(package, target));
  // Both names are inside the package at its new place, since it has just been moved.
  const fs::path old_markdown = target / markdown_name(old_name);
  const fs::path new_markdown = target / markdown_name(new_name);
  std::error_code error;
  // Where both names reach one file, removing the "other" one would lose the text.
  if (base::exists(old_markdown, base::Links::Follow) &&
      !fs::equivalent(old_markdown, new_markdown, error)) {
    // Clears a file already holding the new name so the rename can take its place; an error here
    // is ignored.
    fs::remove(new_markdown, error);
    TWE_TRY(base::rename_entry(old_markdown, new_markdown));
  }
  sync_leading_heading(new_markdown, new_name);
  // The order is edited only after the disk changes and is written last.
  rename_order_item(order.notes, old_name, new_name);
  return write_order(parent, order);
}

// Inserts `name` just before the first `before`, or appends it when `before`
// is absent or not listed.
void place_in_order(std::vector<std::string>& list, const std::string& name,
                    const std::optional<std::string>& before) {
  // Only the first occurrence of `before` counts; without `before` the search is skipped.
  const auto found = before ? std::find(list.begin(), list.end(), *before) : list.end();
  if (found == list.end()) {
    append_order_item(list, name);
  } else {
    list.insert(found, name);
  }
}

// The name the notebook `dir` gets in `dest`: its own, unless another entry
// holds it there; staying in place keeps it.
std::string arrival_name(const fs::path& dir, const std::string& name, const fs::path& dest) {
  // A candidate is free when nothing stands at it in `dest`, or when it is the notebook's own
  // current place, so staying under the same parent keeps the name.
  return *base::first_free_name(name, [&](const std::string& candidate) {
    const fs::path arrival = dest / candidate;
    return !base::exists(arrival, base::Links::Follow) || arrival == dir;
  });
}

} // namespace

base::Json to_json(const PathChange& change) {
  base::Json record = base::Json::object();
  record["from"] = change.from;
  record["to"] = change.to;
  record["kind"] = change.kind;
  // An absent text becomes null, so the record always has five keys.
  record["before"] = change.before ? base::Json(*change.before) : base::Json(nullptr);
  record["after"] = change.after ? base::Json(*change.after) : base::Json(nullptr);
  return record;
}

// Example: "Work/Plan" with "Done" gives "Work/Done", and "Plan" alone gives "Done".
std::string rewrite_note_path(std::string_view path, std::string_view new_name) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    return std::string(new_name);
  }
  return std::string(path.substr(0, slash + 1)) + std::string(new_name);
}

base::Result<PathChange> rename_note(std::string_view path, std::string_view new_title) {
  // The note is read first, so a note that cannot be read stops the rename before anything
  // changes.
  auto before = TWE_TRY(read_note(path));
  TWE_TRY(validate_name(new_title));
  // The title is validated as given but used trimmed, so "  Plan " names the note "Plan".
  const std::string new_name(base::trim_white_space(new_title));
  auto package = TWE_TRY(notebook_path(path));
  if (!base::exists(package, base::Links::Follow)) {
    return base::fail(base::kNoteNotFound);
  }
  const std::string old_name = item_name(package, "");
  std::string to(path);
  // The same name changes nothing on disk; `to` stays `path` and the text is still read again.
  if (new_name != old_name) {
    TWE_TRY(rename_package(package, old_name, new_name));
    to = rewrite_note_path(path, new_name);
  }
  auto after = TWE_TRY(read_note(to));
  return note_change(path, std::move(to), std::move(before), std::move(after));
}

base::Result<PathChange> rename_notebook(std::string_view path, std::string_view new_name_text) {
  TWE_TRY(validate_name(new_name_text));
  const std::string new_name(base::trim_white_space(new_name_text));
  auto dir = TWE_TRY(notebook_path(path));
  if (!base::is_directory(dir, base::Links::Follow)) {
    return base::fail(base::kNotebookNotFound);
  }
  const std::string old_name = item_name(dir, "");
  // An unchanged name returns a change whose `to` equals `from`, and no order is read or written.
  if (new_name == old_name) {
    return notebook_change(path, std::string(path));
  }
  const fs::path parent = dir.parent_path();
  if (parent.empty()) {
    return base::fail(kInvalidPath);
  }
  const fs::path target = parent / new_name;
  if (base::exists(target, base::Links::Follow)) {
    return base::fail("同一级别下已存在同名笔记本");
  }
  // Read before the rename, so an unreadable order stops it with nothing moved.
  auto order = TWE_TRY(read_order_for_update(parent));
  TWE_TRY(base::rename_entry(dir, target));
  rename_order_item(order.notebooks, old_name, new_name);
  TWE_TRY(write_order(parent, order));
  // The notebook's new path is its old one with the last name replaced.
  return notebook_change(path, rewrite_note_path(path, new_name));
}

base::Result<PathChange> move_note(std::string_view path, std::string_view to_notebook_path) {
  auto before = TWE_TRY(read_note(path));
  auto package = TWE_TRY(notebook_path(path));
  if (!base::exists(package, base::Links::Follow)) {
    return base::fail(base::kNoteNotFound);
  }
  const std::string name = item_name(package, "note");
  const std::size_t slash = path.rfind('/');
  // A note at the top of the library has no notebook part, so its source is empty.
  const std::string_view source_notebook =
      slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
  std::string to(path);
  // The notebooks are compared as text; paths that differ in text but reach one directory are
  // caught by `dest != source` below.
  if (source_notebook != to_notebook_path) {
    auto dest = TWE_TRY(notebook_path(to_notebook_path));
    if (!base::is_directory(dest, base::Links::Follow)) {
      return base::fail(base::kTargetNotebookNotFound);
    }
    // Both orders are read before anything moves: one that cannot be read
    // stops the move. A destination that is the source directory itself
    // (named differently) shares its order.
    const fs::path source = package.parent_path();
    auto source_order = TWE_TRY(read_order_for_update(source));
    std::optional<OrderFile> dest_order;
    if (dest != source) {
      dest_order = TWE_TRY(read_order_for_update(dest));
    }
    // The package keeps its name unless something in `dest` already holds it.
    const std::string final_name = base::free_name(dest, name, base::Links::Follow);
    const fs::path moved = dest / final_name;
    TWE_TRY(base::rename_entry(package, moved));
    // The Markdown file is renamed only when the package got a new name and the file under the old
    // name exists.
    if (final_name != name && base::exists(moved / markdown_name(name), base::Links::Follow)) {
      const fs::path markdown = moved / markdown_name(final_name);
      TWE_TRY(base::rename_entry(moved / markdown_name(name), markdown));
      sync_leading_heading(markdown, final_name);
    }
    // The source order is written before the destination's; when both are one directory, `arrival`
    // is that same order, so the second write also holds the appended name.
    remove_order_item(source_order.notes, name);
    TWE_TRY(write_order(source, source_order));
    OrderFile& arrival = dest_order ? *dest_order : source_order;
    append_order_item(arrival.notes, final_name);
    TWE_TRY(write_order(dest, arrival));
    // The new path is built from the destination text as given.
    to = std::string(to_notebook_path) + "/" + final_name;
  }
  auto after = TWE_TRY(read_note(to));
  return note_change(path, std::move(to), std::move(before), std::move(after));
}

base::Result<PathChange> move_notebook(std::string_view path,
                                       const std::optional<std::string>& to_parent_path,
                                       const std::optional<std::string>& before_notebook_path) {
  auto dir = TWE_TRY(notebook_path(path));
  if (!base::is_directory(dir, base::Links::Follow)) {
    return base::fail(base::kNotebookNotFound);
  }
  const std::string name = item_name(dir, "");
  const fs::path source = dir.parent_path();
  if (source.empty()) {
    return base::fail(kInvalidPath);
  }
  std::optional<std::string> parent_text;
  if (to_parent_path) {
    // A blank parent after trimming means the notebooks root.
    if (const std::string_view t = base::trim_white_space(*to_parent_path); !t.empty()) {
      parent_text = std::string(t);
    }
  }
  // Example: moving "A" under "A" or "A/B" is refused, while "AB" is allowed, because the prefix
  // test includes the slash.
  if (parent_text && (*parent_text == path || parent_text->starts_with(std::string(path) + "/"))) {
    return base::fail("不能移动到自身或子笔记本下");
  }
  const fs::path dest = TWE_TRY(parent_text ? notebook_path(*parent_text) : notebooks_root());
  if (!base::is_directory(dest, base::Links::Follow)) {
    return base::fail(base::kTargetNotebookNotFound);
  }
  std::optional<std::string> before_name;
  if (before_notebook_path) {
    // Only the last name counts: "X/Y" places the notebook before a sibling named "Y" in the
    // destination.
    const std::size_t slash = before_notebook_path->rfind('/');
    before_name = slash == std::string::npos ? *before_notebook_path
                                             : before_notebook_path->substr(slash + 1);
  }
  const bool same_parent = dest == source;
  auto source_order = TWE_TRY(read_order_for_update(source));
  OrderFile dest_order;
  if (!same_parent) {
    dest_order = TWE_TRY(read_order_for_update(dest));
  }
  // Within its own parent the notebook keeps its name, and the rename below is skipped.
  const std::string final_name = arrival_name(dir, name, dest);
  if (dest / final_name != dir) {
    TWE_TRY(base::rename_entry(dir, dest / final_name));
  }
  remove_order_item(source_order.notebooks, name);
  OrderFile& arrival = same_parent ? source_order : dest_order;
  if (!same_parent) {
    // A stale entry of the final name in the destination is removed so that placing it does not
    // list it twice.
    remove_order_item(arrival.notebooks, final_name);
  }
  place_in_order(arrival.notebooks, final_name, before_name);
  // The destination order is written first; within one parent that single write both reorders and
  // keeps the order complete.
  TWE_TRY(write_order(dest, arrival));
  if (!same_parent) {
    TWE_TRY(write_order(source, source_order));
  }
  // A move to the root gives just the final name as the new path.
  return notebook_change(path, parent_text ? *parent_text + "/" + final_name : final_name);
}

} // namespace twe::library
