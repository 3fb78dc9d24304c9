/*
 * Unpacks the PNG from the icon's embedded file table, passes it through a GdkPixbuf loader to
 * check that it decodes, and writes it under the user's cache directory. app_icon_file keeps the
 * first outcome, path or error, in a function-local static. The work therefore runs once per
 * process, and later calls copy that stored result.
 */
#include "core/shell/desktop/app_icon.h"

#include "core/embed/embedded_file.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

namespace twe::shell::desktop::icon {
extern const embed::EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;
} // namespace twe::shell::desktop::icon

namespace twe::shell::desktop {
namespace {

std::string app_icon_png() {
  const embed::EmbeddedFile* file =
      embed::find_file({icon::kEmbeddedFiles, icon::kEmbeddedFileCount}, "/app-icon.png");
  // A missing entry and a failed unpack both give an empty string here rather than an error.
  return file ? embed::unpack(*file).value_or(std::string()) : std::string();
}

base::Result<std::filesystem::path> write_app_icon() {
  const std::string png = app_icon_png();
  g_autoptr(GError) error = nullptr;
  g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new_with_type("png", &error);
  if (loader && gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()),
                                        png.size(), &error))
    gdk_pixbuf_loader_close(loader, &error);
  if (error)
    return base::fail(error->message);

  const std::filesystem::path file =
      std::filesystem::path(g_get_user_cache_dir()) / "tarnwick-editor" / "tarnwick-editor.png";
  // The directories are created with mode 0700, so only the owning user can enter them.
  if (g_mkdir_with_parents(file.parent_path().c_str(), 0700) != 0)
    return base::fail_last_os();
  if (!g_file_set_contents(file.c_str(), png.data(), static_cast<gssize>(png.size()), &error))
    return base::fail(error->message);
  return file;
}

} // namespace

base::Result<std::filesystem::path> app_icon_file() {
  static const base::Result<std::filesystem::path> file = write_app_icon();
  return file;
}

} // namespace twe::shell::desktop
