/*
 * Replaces the stored note or notebook order of one directory with a list from the caller, after
 * resolving the directory and checking that it exists. The list is stored as given: its names are
 * not checked against the directory's entries, and the other part of the order file is left as it
 * was read.
 */
#include "core/library/reorder.h"

#include "core/base/files.h"
#include "core/base/messages.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/metadata.h"
#include "core/library/paths.h"

#include <filesystem>
#include <system_error>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

} // namespace

base::Status reorder_notes(std::string_view notebook_path_text,
                           const std::vector<std::string>& ordered) {
  auto dir = TWE_TRY(notebook_path(notebook_path_text));
  if (!base::is_directory(dir, base::Links::Follow)) {
    return base::fail(base::kNotebookNotFound);
  }
  auto order = TWE_TRY(read_order_for_update(dir));
  // Only the notes list is replaced; the notebooks list read with it is written back unchanged.
  order.notes = ordered;
  return write_order(dir, order);
}

base::Status reorder_notebooks(const std::optional<std::string>& parent_path,
                               const std::vector<std::string>& ordered) {
  // A blank parent means the root; any other is resolved as given, untrimmed.
  const bool nested = parent_path && !base::trim_white_space(*parent_path).empty();
  // Example: a parent of "  " resolves to the notebooks root, while " A" is passed to
  // notebook_path with its blank kept.
  auto dir = TWE_TRY(nested ? notebook_path(*parent_path) : notebooks_root());
  if (!base::is_directory(dir, base::Links::Follow)) {
    return base::fail("父目录不存在");
  }
  auto order = TWE_TRY(read_order_for_update(dir));
  // Only the notebooks list is replaced; the notes list is kept as read.
  order.notebooks = ordered;
  return write_order(dir, order);
}

} // namespace twe::library
