#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace twe::shell::desktop {

// Answers one page message; holds the reply until it is used.
class PageReply {
public:
  PageReply(WebKitScriptMessageReply* reply, JSCContext* context);
  PageReply(PageReply&& other) noexcept;
  PageReply& operator=(PageReply&&) = delete;
  ~PageReply();

  void resolve(const std::string& json_text);
  void reject(const std::string& error);

private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// A message from a page: the calling window's label and the message object as JSON text.
using MessageHandler =
    std::function<void(const std::string& label, const std::string& json, PageReply reply)>;

struct WindowOptions {
  std::string label;
  std::string title;
  int width, height, min_width, min_height;
};

// What the windows report to the application.
struct WindowEvents {
  MessageHandler message;
  // The user asked to close a window (close button, Ctrl+W): the close is held back.
  std::function<void(const std::string& label)> close_requested;
  // Ctrl+Q.
  std::function<void()> quit_requested;
  std::function<void()> last_closed;
};

// The desktop host's windows, each a GTK window holding one web view.
class Windows {
public:
  Windows(WebKitWebContext* context, WindowEvents events);

  // Creates and shows a window on the embedded interface; null when the web view
  // could not be created.
  GtkWidget* create(const WindowOptions& options, bool controlled_by_automation = false);
  WebKitWebView* view(const std::string& label) const;
  GtkWindow* window(const std::string& label) const;

  std::vector<std::string> labels() const;
  bool emit_to(const std::string& label, const std::string& event, const std::string& payload_json);
  std::optional<bool> is_visible(const std::string& label) const;
  void show(const std::string& label, bool focus);
  void hide(const std::string& label);
  bool destroy(const std::string& label);

private:
  struct Entry {
    GtkWindow* window;
    WebKitWebView* view;
  };
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static void on_destroy(GtkWidget* window, gpointer self);
  static gboolean on_delete(GtkWidget* window, GdkEvent*, gpointer self);
  static gboolean on_key(GtkWidget* window, GdkEventKey* key, gpointer self);

  WebKitWebContext* context_;
  WindowEvents events_;
  std::map<std::string, Entry> windows_;
  std::map<WebKitUserContentManager*, std::string> managers_;
};

} // namespace twe::shell::desktop
