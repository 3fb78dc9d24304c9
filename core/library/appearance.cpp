/*
 * Applies icon and colour changes to the metadata of a note or a notebook. Both entry points first
 * validate the icon and resolve the path, then check the kind of item. Next they read the metadata
 * for update and let apply change only the fields the change carries, then write the metadata
 * back. A note's package is repaired before its metadata is read.
 */
#include "core/library/appearance.h"

#include "core/base/files.h"
#include "core/base/messages.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/metadata.h"
#include "core/library/note_package.h"
#include "core/library/paths.h"

#include <filesystem>
#include <system_error>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

// The icon to store, if the change sets one; a blank icon is an error.
base::Result<std::optional<std::string>> stored_icon(const AppearanceChange& change) {
  if (!change.icon) {
    return std::nullopt;
  }
  // The icon is trimmed before the size limit is checked, so surrounding blanks do not count
  // toward it.
  const std::string_view icon = base::trim_white_space(*change.icon);
  if (icon.empty()) {
    return base::fail("图标不能为空");
  }
  if (icon.size() > max_icon_bytes) {
    return base::fail("图标图片不能超过 128 KB");
  }
  return std::string(icon);
}

std::optional<std::string> stored_color(const std::optional<std::string>& color) {
  if (!color) {
    return std::nullopt;
  }
  const std::string_view trimmed = base::trim_white_space(*color);
  // A blank colour is stored as none, which clears it.
  return trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
}

// The icon is set only when one was given. An outer-present color_hex always writes, and its inner
// none clears the stored colour.
template <class Meta>
void apply(Meta& meta, const std::optional<std::string>& icon, const AppearanceChange& change) {
  if (icon) {
    meta.icon = *icon;
  }
  if (change.color_hex) {
    meta.color_hex = stored_color(*change.color_hex);
  }
}

} // namespace

base::Status set_note_appearance(std::string_view path, const AppearanceChange& change) {
  // The icon is validated before any file is touched, so a bad icon changes nothing.
  auto icon = TWE_TRY(stored_icon(change));
  auto package = TWE_TRY(notebook_path(path));
  if (!is_note_package(package)) {
    return base::fail(base::kNoteNotFound);
  }
  TWE_TRY(ensure_note_package(package));
  NoteMeta meta = TWE_TRY(read_note_meta_for_update(package));
  apply(meta, icon, change);
  return write_note_meta(package, meta);
}

base::Status set_notebook_appearance(std::string_view path, const AppearanceChange& change) {
  auto icon = TWE_TRY(stored_icon(change));
  auto dir = TWE_TRY(notebook_path(path));
  // A notebook must be a directory, following links, that is not itself a note package.
  if (!base::is_directory(dir, base::Links::Follow) || is_note_package(dir)) {
    return base::fail(base::kNotebookNotFound);
  }
  NotebookMeta meta = TWE_TRY(read_meta_for_update(dir));
  apply(meta, icon, change);
  return write_meta(dir, meta);
}

} // namespace twe::library
