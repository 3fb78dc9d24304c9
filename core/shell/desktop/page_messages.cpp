/*
 * Routes each message a page posts over the bridge. It checks the sender's window label and parses
 * the text, and then the type field picks a handler; every path ends by resolving or rejecting the
 * PageReply. invoke, the two dialog types and clipboard-image answer later from callbacks, while
 * the rest answer before returning. A message with no string type falls through to the final
 * unknown-message rejection.
 */
#include "core/shell/desktop/page_messages.h"

#include "core/shell/content_window.h"
#include "core/shell/desktop/clipboard_image.h"
#include "core/shell/desktop/dialogs.h"
#include "core/shell/open_address.h"
#include "core/shell/page_json.h"

#include <gio/gio.h>

#include <memory>

namespace twe::shell::desktop {
namespace {

void open_address(const nlohmann::json& message, PageReply reply) {
  auto url = message.find("url");
  if (url == message.end() || !url->is_string())
    return reply.reject("open-url needs a url");
  const std::string address = url->get<std::string>();
  // Only addresses that is_openable_address accepts are handed to the desktop's default handler.
  if (!is_openable_address(address))
    return reply.reject("not allowed to open " + address);
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error))
    return reply.reject(error->message);
  reply.resolve("null");
}

// A content window is a window of its own on the embedded interface.
void open_window(Windows& windows, const nlohmann::json& message, PageReply reply) {
  auto request = read_content_window_request(message);
  if (!request)
    return reply.reject(request.error());
  // Labels are unique: a request for a label that is already open is refused instead of focusing
  // or replacing that window.
  if (windows.view(request->label))
    return reply.reject("window `" + request->label + "` is already open");
  const WindowOptions options{request->label, request->title, 1100, 720, 720, 480, request->query};
  // The automation build lets WebDriver see content windows as well as the main one.
  if (!windows.create(options, TWE_ALLOW_AUTOMATION != 0))
    return reply.reject("the window could not be created");
  reply.resolve("null");
}

void control_window(Windows& windows, const std::string& label, const nlohmann::json& message,
                    PageReply reply) {
  auto action = message.find("action");
  // A missing or non-string action becomes the empty name and falls through to the unknown-action
  // refusal.
  const std::string name =
      action != message.end() && action->is_string() ? action->get<std::string>() : "";
  if (name == "close")
    windows.request_close(label);
  else if (name == "minimize")
    windows.minimize(label);
  else if (name == "exit-fullscreen")
    windows.leave_fullscreen(label);
  else
    return reply.reject("unknown window action");
  reply.resolve("null");
}

} // namespace

void handle_page_message(Dispatcher& dispatcher, Windows& windows, const std::string& label,
                         const std::string& json, PageReply reply) {
  // Every call is refused for windows that are neither the main window nor content windows.
  if (!is_permitted_window(label))
    return reply.reject("window `" + label + "` may not call the core");
  auto parsed = parse_page_json(json);
  if (!parsed)
    return reply.reject("the bridge message is refused: " + parsed.error());
  const nlohmann::json& message = *parsed;
  const std::string type =
      message.is_object() && message.contains("type") && message["type"].is_string()
          ? message["type"].get<std::string>()
          : std::string();

  if (type == "invoke") {
    auto command = message.find("command");
    if (command == message.end() || !command->is_string())
      return reply.reject("invoke needs a command name");
    auto args = message.find("args");
    // The reply is moved into a shared_ptr so the callback, which may be copied, keeps it alive
    // until the response arrives.
    auto shared = std::make_shared<PageReply>(std::move(reply));
    dispatcher.call(label, command->get<std::string>(),
                    args == message.end() ? nlohmann::json::object() : *args,
                    [shared](Response response) {
                      if (response)
                        shared->resolve(*response);
                      else
                        shared->reject(response.error());
                    });
    return;
  }
  if (type == "window-labels")
    return reply.resolve(nlohmann::json(windows.labels()).dump());
  if (type == "open-window")
    return open_window(windows, message, std::move(reply));
  if (type == "window-control")
    return control_window(windows, label, message, std::move(reply));
  if (type == "window-state")
    return reply.resolve(nlohmann::json{{"fullscreen", windows.is_fullscreen(label)}}.dump());
  if (type == "open-url")
    return open_address(message, std::move(reply));
  if (type == "clipboard-image")
    return read_clipboard_image(std::move(reply));
  if (type == "dialog-open" || type == "dialog-save") {
    // Both dialog kinds share one reply; done is copied into the dialog's Pending.
    auto shared = std::make_shared<PageReply>(std::move(reply));
    auto done = [shared](nlohmann::json chosen) {
      // The replace handler lets a chosen path that is not valid UTF-8 be dumped with replacement
      // characters instead of throwing.
      shared->resolve(chosen.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    };
    // The dialog is parented to the calling window, so its modality applies to that window.
    GtkWindow* parent = windows.window(label);
    if (type == "dialog-open")
      show_open_dialog(parent, message, done);
    else
      show_save_dialog(parent, message, done);
    return;
  }
  reply.reject("unknown bridge message");
}

} // namespace twe::shell::desktop
