#include "core/shell/reveal.h"

#include <gio/gio.h>

#include <memory>

namespace twe::shell {
namespace {

template <class T> using GPtr = std::unique_ptr<T, decltype(&g_free)>;

bool show_items(const char* uri) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus)
    return false;
  const char* uris[] = {uri, nullptr};
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  g_object_unref(bus);
  if (!reply)
    return false;
  g_variant_unref(reply);
  return true;
}

bool open_folder(const std::filesystem::path& folder) {
  GPtr<char> uri(g_filename_to_uri(folder.c_str(), nullptr, nullptr), &g_free);
  return uri && g_app_info_launch_default_for_uri(uri.get(), nullptr, nullptr);
}

} // namespace

base::Status reveal_in_file_manager(const std::filesystem::path& target) {
  GPtr<char> uri(g_filename_to_uri(target.c_str(), nullptr, nullptr), &g_free);
  if (uri && show_items(uri.get()))
    return {};
  if (open_folder(target.parent_path()))
    return {};
  return base::fail("无法在访达中打开");
}

} // namespace twe::shell
