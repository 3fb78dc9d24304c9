#include "core/shell/desktop/clipboard_image.h"

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace twe::shell::desktop {
namespace {

// A stored image may hold at most this many bytes; larger ones are refused here
// rather than carried to the page and back.
constexpr gsize kMaxImageBytes = 20 * 1024 * 1024;

void on_image(GtkClipboard*, GdkPixbuf* pixbuf, gpointer data) {
  std::unique_ptr<PageReply> reply(static_cast<PageReply*>(data));
  if (!pixbuf)
    return reply->resolve("null");
  g_autofree gchar* png = nullptr;
  gsize size = 0;
  g_autoptr(GError) error = nullptr;
  if (!gdk_pixbuf_save_to_buffer(pixbuf, &png, &size, "png", &error, nullptr))
    return reply->reject(error->message);
  if (size > kMaxImageBytes)
    return reply->reject("图片不能超过 20MB");
  g_autofree gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(png), size);
  reply->resolve(nlohmann::json(std::string("data:image/png;base64,") + base64).dump());
}

} // namespace

void read_clipboard_image(PageReply reply) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  // Asynchronous: waiting here would run a nested main loop under the page's call.
  gtk_clipboard_request_image(clipboard, on_image, new PageReply(std::move(reply)));
}

} // namespace twe::shell::desktop
