/*
 * Shows a library path in the desktop's file manager. First it asks the session bus's FileManager1
 * service to show the item selected. If that fails, it opens the parent folder with the default
 * handler for its file URI.
 */
#include "core/shell/reveal.h"

#include <gio/gio.h>

#include <memory>

namespace twe::shell {
namespace {

bool show_items(const char* uri) {
  // No session bus means no file manager can be asked, so the caller falls back.
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus)
    return false;
  const char* uris[] = {uri, nullptr};
  // ShowItems takes an array of URIs and an empty startup id, with a 5000 ms timeout. Any reply
  // counts as success, and a missing reply means failure.
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  return reply != nullptr;
}

bool open_folder(const std::filesystem::path& folder) {
  g_autofree char* uri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);
  return uri && g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
}

} // namespace

base::Status reveal_in_file_manager(const std::filesystem::path& target) {
  g_autofree char* uri = g_filename_to_uri(target.c_str(), nullptr, nullptr);
  if (uri && show_items(uri))
    return {};
  // The fallback opens the containing folder, so the item itself is not selected.
  if (open_folder(target.parent_path()))
    return {};
  return base::fail("无法在访达中打开");
}

} // namespace twe::shell
