/*
 * Creates notes and notebooks in the library and keeps each parent's order record in step. Both
 * creators pick and validate a name, read the parent's order before making anything, take the
 * first free name in the parent, build the item, and only then append the name to the order and
 * write it back. A note is a package directory whose Markdown file starts with a heading for its
 * final name. A notebook is a directory holding a default notebook record.
 */
#include "core/library/create_items.h"

#include "core/base/files.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/atomic_write.h"
#include "core/library/metadata.h"
#include "core/library/names.h"
#include "core/library/note_package.h"
#include "core/library/paths.h"
#include "core/library/roots.h"

#include <sys/stat.h>

#include <cerrno>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

// `wanted` untrimmed when it holds more than blanks, else `fallback`; validated.
base::Result<std::string> chosen_name(const std::optional<std::string>& wanted,
                                      const char* fallback) {
  // A title of only blanks falls back to the fixed name; any other title is kept exactly, so "  a
  // " stays "  a ", and the fallback is validated too.
  std::string name =
      wanted && !base::trim_white_space(*wanted).empty() ? *wanted : std::string(fallback);
  TWE_TRY(validate_name(name));
  return name;
}

} // namespace

base::Status ensure_notebook_meta(const fs::path& dir) {
  const fs::path meta = dir / ".notebook.json";
  struct stat status;
  // lstat does not follow links, so a link named .notebook.json counts as present and is never
  // overwritten.
  if (::lstat(meta.c_str(), &status) == 0) {
    return {};
  }
  // A file whose status cannot be read may hold the notebook's settings.
  if (errno != ENOENT) {
    return base::fail_last_os();
  }
  return write_meta(dir, NotebookMeta{});
}

base::Result<std::string> create_note(std::string_view notebook_path_text,
                                      const std::optional<std::string>& title) {
  auto name = TWE_TRY(chosen_name(title, kUntitledNote));
  auto dir = TWE_TRY(notebook_path(notebook_path_text));
  TWE_TRY(create_dir_all(dir));
  TWE_TRY(ensure_notebook_meta(dir));
  // Read before anything is made: an order that cannot be read stops the operation.
  auto order = TWE_TRY(read_order_for_update(dir));
  // The order was read first, so a failed read leaves no new directory behind.
  const std::string final_name = base::free_name(dir, name, base::Links::Follow);
  const fs::path package = dir / final_name;
  TWE_TRY(create_dir_all(package));
  // The heading uses the free name, so a second "Ideas" note starts with "# Ideas 2".
  TWE_TRY(atomic_write(note_markdown_path(package), "# " + final_name + "\n"));
  TWE_TRY(ensure_note_package(package));
  // append_order_item first drops any earlier copy of the name, so a leftover entry moves to the
  // end instead of appearing twice.
  append_order_item(order.notes, final_name);
  TWE_TRY(write_order(dir, order));
  // Built from the caller's text as given, not from `dir`, so the answer stays library-relative.
  return std::string(notebook_path_text) + "/" + final_name;
}

base::Result<std::string> create_notebook(const std::optional<std::string>& preferred_name,
                                          const std::optional<std::string>& parent_path) {
  auto name = TWE_TRY(chosen_name(preferred_name, kNewNotebook));
  // An empty parent string is treated like none, so the notebook goes in the root.
  const bool nested = parent_path && !parent_path->empty();
  auto parent = TWE_TRY(nested ? notebook_path(*parent_path) : notebooks_root());
  TWE_TRY(create_dir_all(parent));
  auto order = TWE_TRY(read_order_for_update(parent));
  const std::string final_name = base::free_name(parent, name, base::Links::Follow);
  const fs::path notebook = parent / final_name;
  TWE_TRY(create_dir_all(notebook));
  // write_meta rather than ensure_notebook_meta, because the directory has just been made under a
  // name that was free.
  TWE_TRY(write_meta(notebook, NotebookMeta{}));
  append_order_item(order.notebooks, final_name);
  TWE_TRY(write_order(parent, order));
  // A root notebook answers its bare name; a nested one answers parent + "/" + name, such as
  // "Work/Plans".
  return nested ? *parent_path + "/" + final_name : final_name;
}

} // namespace twe::library
