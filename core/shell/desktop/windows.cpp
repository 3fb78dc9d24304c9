/*
 * Creates and tracks GTK top-level windows by label, each holding one WebKit web view on the
 * embedded interface. Every view gets its own user content manager with a document-start script
 * that tells the page its label, and a "core" message handler. `managers_` maps the manager back
 * to the label, so on_message can name the caller and pass the JSON message and a PageReply to
 * `events_.message`. The close button, Ctrl+W and Ctrl+Q go to the events instead of closing
 * anything. on_destroy drops the window from both maps and reports when none are left.
 */
#include "core/shell/desktop/windows.h"

#include "core/shell/desktop/schemes.h"
#include "core/shell/open_address.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>
#include <memory>

namespace twe::shell::desktop {
namespace {

// For label "main" this yields window.__TWE_SHELL__ =
// Object.freeze({"label":"main","platform":"linux"}). The JSON dump escapes any quotes in the
// label.
std::string shell_script(const std::string& label) {
  // Runs before the page's own scripts: the bridge learns its window here.
  nlohmann::json shell{{"label", label}, {"platform", "linux"}};
  return "window.__TWE_SHELL__ = Object.freeze(" + shell.dump() + ");";
}

bool is_external_scheme(const char* uri) {
  g_autofree char* scheme = g_uri_parse_scheme(uri);
  if (!scheme)
    return false;
  std::string_view name = scheme;
  // Only these four schemes are handed to the system. Any other scheme, or text with no scheme, is
  // dropped by on_decide_policy.
  return name == "http" || name == "https" || name == "mailto" || name == "tel";
}

} // namespace

// Takes its own references on the reply and the context, so the answer can come after the signal
// handler has returned.
PageReply::PageReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)),
      context_(static_cast<JSCContext*>(g_object_ref(context))) {}

// The moved-from object holds nulls, so its destructor neither answers nor unreferences.
PageReply::PageReply(PageReply&& other) noexcept
    : reply_(std::exchange(other.reply_, nullptr)),
      context_(std::exchange(other.context_, nullptr)) {}

PageReply::~PageReply() {
  if (reply_) {
    // A message must be answered; one dropped unanswered rejects.
    webkit_script_message_reply_return_error_message(reply_, "no answer");
    webkit_script_message_reply_unref(reply_);
  }
  if (context_)
    g_object_unref(context_);
}

// The result goes back as a JavaScript string holding the JSON text, not as a parsed object.
// Afterwards `reply_` is null, so the destructor sends no second answer.
void PageReply::resolve(const std::string& json_text) {
  g_autoptr(JSCValue) value = jsc_value_new_string(context_, json_text.c_str());
  webkit_script_message_reply_return_value(reply_, value);
  webkit_script_message_reply_unref(std::exchange(reply_, nullptr));
}

void PageReply::reject(const std::string& error) {
  webkit_script_message_reply_return_error_message(reply_, error.c_str());
  webkit_script_message_reply_unref(std::exchange(reply_, nullptr));
}

Windows::Windows(WebKitWebContext* context, WindowEvents events)
    : context_(context), events_(std::move(events)) {}

GtkWidget* Windows::create(const WindowOptions& options, bool controlled_by_automation) {
  // One manager per window is what lets on_message map a sender back to its label.
  g_autoptr(WebKitUserContentManager) manager = webkit_user_content_manager_new();
  g_autoptr(WebKitUserScript) script = webkit_user_script_new(
      shell_script(options.label).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // The handler named "core" expects an answer. on_message always returns TRUE, taking the reply
  // for itself.
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "core", nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::core", G_CALLBACK(on_message),
                   this);

  GtkWidget* widget = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", manager,
                   "is-controlled-by-automation", controlled_by_automation, nullptr));
  if (!widget)
    return nullptr;
  WebKitWebView* view = WEBKIT_WEB_VIEW(widget);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
#if TWE_REPORT_LOAD
  // Startup benchmark build only: when the page has loaded.
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event) {
                     if (event == WEBKIT_LOAD_FINISHED) {
                       timespec now;
                       clock_gettime(CLOCK_MONOTONIC, &now);
                       std::printf("loaded %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
                       std::fflush(stdout);
                     }
                   }),
                   nullptr);
#endif

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), options.width, options.height);
  // Only the minimum size is enforced. The width and height are just the starting size.
  GdkGeometry limits{};
  limits.min_width = options.min_width;
  limits.min_height = options.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_container_add(GTK_CONTAINER(window), widget);
  // The label is stored on the window so on_destroy, on_delete and on_key can find it from the
  // widget alone. The copy is freed with the window.
  g_object_set_data_full(G_OBJECT(window), "twe-label", g_strdup(options.label.c_str()), g_free);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), this);

  // Both maps are filled before the load starts, so the first message from the page already finds
  // its label.
  windows_[options.label] = {GTK_WINDOW(window), view};
  managers_[manager] = options.label;
  // The query text is appended unchanged to the interface address.
  webkit_web_view_load_uri(view, (std::string(kInterfaceUri) + options.query).c_str());
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  return widget;
}

WebKitWebView* Windows::view(const std::string& label) const {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.view;
}

GtkWindow* Windows::window(const std::string& label) const {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.window;
}

std::vector<std::string> Windows::labels() const {
  std::vector<std::string> labels;
  for (const auto& [label, entry] : windows_)
    labels.push_back(label);
  return labels;
}

// The event goes in as call arguments, so no text is spliced into script source. A page without
// window.__tweEvent drops it silently. The result is false only for an unknown label.
bool Windows::emit_to(const std::string& label, const std::string& event,
                      const std::string& payload_json) {
  WebKitWebView* target = view(label);
  if (!target)
    return false;
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "name", g_variant_new_string(event.c_str()));
  g_variant_builder_add(&arguments, "{sv}", "payload", g_variant_new_string(payload_json.c_str()));
  webkit_web_view_call_async_javascript_function(
      target, "if (window.__tweEvent) window.__tweEvent(name, JSON.parse(payload));", -1,
      g_variant_builder_end(&arguments), nullptr, nullptr, nullptr, nullptr, nullptr);
  return true;
}

// nullopt means there is no such window, which is distinct from a hidden one.
std::optional<bool> Windows::is_visible(const std::string& label) const {
  GtkWindow* found = window(label);
  if (!found)
    return std::nullopt;
  return gtk_widget_get_visible(GTK_WIDGET(found)) != FALSE;
}

// Without focus the window is only shown. With focus it is also raised and restored if minimized.
void Windows::show(const std::string& label, bool focus) {
  if (GtkWindow* found = window(label)) {
    gtk_widget_show(GTK_WIDGET(found));
    if (focus) {
      gtk_window_present(found);
      gtk_window_deiconify(found);
    }
  }
}

void Windows::hide(const std::string& label) {
  if (GtkWindow* found = window(label))
    gtk_widget_hide(GTK_WIDGET(found));
}

// Destroying the widget runs on_destroy, which removes the entry from both maps.
bool Windows::destroy(const std::string& label) {
  GtkWindow* found = window(label);
  if (!found)
    return false;
  gtk_widget_destroy(GTK_WIDGET(found));
  return true;
}

void Windows::request_close(const std::string& label) {
  // An unknown label is ignored. A known one goes through the same save handshake as the close
  // button.
  if (window(label))
    events_.close_requested(label);
}

void Windows::minimize(const std::string& label) {
  if (GtkWindow* found = window(label))
    gtk_window_iconify(found);
}

void Windows::leave_fullscreen(const std::string& label) {
  if (GtkWindow* found = window(label))
    gtk_window_unfullscreen(found);
}

bool Windows::is_fullscreen(const std::string& label) const {
  GtkWindow* found = window(label);
  // A window that is not yet realized has no GDK window, and counts as not fullscreen.
  GdkWindow* native = found ? gtk_widget_get_window(GTK_WIDGET(found)) : nullptr;
  return native && (gdk_window_get_state(native) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

gboolean Windows::on_message(WebKitUserContentManager* manager, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self_pointer) {
  auto* self = static_cast<Windows*>(self_pointer);
  // Built first so every path answers: leaving scope without a move or an answer rejects with "no
  // answer".
  PageReply answer(reply, jsc_value_get_context(value));
  auto found = self->managers_.find(manager);
  if (found == self->managers_.end()) {
    answer.reject("the calling window is unknown");
    return TRUE;
  }
  // Converts the message with no indentation. A value that gives no JSON is passed on as the text
  // "null".
  g_autofree char* json = jsc_value_to_json(value, 0);
  self->events_.message(found->second, json ? json : "null", std::move(answer));
  return TRUE;
}

gboolean Windows::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer) {
  // Other decisions return FALSE, so WebKit applies its default.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  // Links that ask for a new window go to the system's handler; the page stays.
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // Whether or not the address is launched, the request is ignored, so no new web view ever opens.
  if (uri && is_external_scheme(uri) && is_openable_address(uri))
    g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void Windows::on_destroy(GtkWidget* window, gpointer self_pointer) {
  auto* self = static_cast<Windows*>(self_pointer);
  // The label is read before anything is erased, since both maps are keyed from it.
  const std::string label =
      static_cast<const char*>(g_object_get_data(G_OBJECT(window), "twe-label"));
  // The manager entry is found through the dying view, so it is removed before the view's own
  // entry goes.
  if (WebKitWebView* gone = self->view(label))
    std::erase_if(self->managers_, [gone](const auto& item) {
      return item.first == webkit_web_view_get_user_content_manager(gone);
    });
  self->windows_.erase(label);
  // last_closed fires when the last tracked window is gone.
  if (self->windows_.empty())
    self->events_.last_closed();
}

gboolean Windows::on_delete(GtkWidget* window, GdkEvent*, gpointer self_pointer) {
  auto* self = static_cast<Windows*>(self_pointer);
  // The page saves first; the handshake destroys the window when it may go.
  self->events_.close_requested(
      static_cast<const char*>(g_object_get_data(G_OBJECT(window), "twe-label")));
  // TRUE stops GTK from destroying the window. Destruction comes later through Windows::destroy.
  return TRUE;
}

gboolean Windows::on_key(GtkWidget* window, GdkEventKey* key, gpointer self_pointer) {
  auto* self = static_cast<Windows*>(self_pointer);
  // Masking ignores lock keys such as Caps Lock. Requiring exactly Control means Ctrl+Shift+W does
  // nothing here.
  const guint modifiers = key->state & gtk_accelerator_get_default_mod_mask();
  if (modifiers != GDK_CONTROL_MASK)
    return FALSE;
  // Lowercasing lets a W typed with Caps Lock on still match.
  const guint name = gdk_keyval_to_lower(key->keyval);
  if (name == GDK_KEY_w) {
    self->events_.close_requested(
        static_cast<const char*>(g_object_get_data(G_OBJECT(window), "twe-label")));
    return TRUE;
  }
  if (name == GDK_KEY_q) {
    self->events_.quit_requested();
    return TRUE;
  }
  return FALSE;
}

} // namespace twe::shell::desktop
