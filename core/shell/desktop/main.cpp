// tarnwick-editor: the desktop application.
#include "core/library/orphans.h"
#include "core/shell/desktop/app_icon.h"
#include "core/shell/desktop/desktop_platform.h"
#include "core/shell/desktop/page_messages.h"
#include "core/shell/desktop/schemes.h"
#include "core/shell/desktop/windows.h"
#include "core/shell/dispatcher.h"
#include "core/shell/lifecycle.h"
#include "core/shell/setup.h"
#include "core/shell/tray.h"

#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <string>

namespace twe::shell::desktop {
namespace {

constexpr const char* kProductName = "TarnwickEditor";
constexpr const char* kVersion = "0.1.0";
constexpr const char* kApplicationId = "app.tarnwick.editor";

const WindowOptions kMainWindow{"main", kProductName, 1200, 760, 900, 560};

struct App {
  GMainLoop* loop = nullptr;
  int exit_code = 0;
  WebKitWebContext* context = nullptr;
  std::unique_ptr<Windows> windows;
  std::unique_ptr<TrayIcon> tray;
  std::unique_ptr<DesktopPlatform> platform;
  std::unique_ptr<Lifecycle> lifecycle;
  std::unique_ptr<WorkerPool> workers;
  std::unique_ptr<Dispatcher> dispatcher;

  // Every exit goes through the handshake unless no window is left or every page has saved.
  void exit_requested(int code) {
    if (!lifecycle->exit_requested())
      return;
    exit_code = code;
    g_main_loop_quit(loop);
  }
};

WebKitWebContext* new_web_context() {
  // One data manager for all windows: local storage is shared between them.
  g_autofree char* data =
      g_build_filename(g_get_user_data_dir(), "tarnwick-editor", "webview", nullptr);
  g_autofree char* cache =
      g_build_filename(g_get_user_cache_dir(), "tarnwick-editor", "webview", nullptr);
  g_autoptr(WebKitWebsiteDataManager) manager = webkit_website_data_manager_new(
      "base-data-directory", data, "base-cache-directory", cache, nullptr);
  return webkit_web_context_new_with_website_data_manager(manager);
}

#if TWE_ALLOW_AUTOMATION
// Test build only: WebDriver drives the main window's page.
void allow_automation(App& app) {
  webkit_web_context_set_automation_allowed(app.context, TRUE);
  g_signal_connect(app.context, "automation-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, App* app) {
                     g_autoptr(WebKitApplicationInfo) info = webkit_application_info_new();
                     webkit_application_info_set_name(info, kProductName);
                     webkit_application_info_set_version(info, 0, 1, 0);
                     webkit_automation_session_set_application_info(session, info);
                     g_signal_connect(session, "create-web-view",
                                      G_CALLBACK(+[](WebKitAutomationSession*, App* app) {
                                        // The session may start before the loop has made the
                                        // window.
                                        if (!app->windows->view("main"))
                                          app->windows->create(kMainWindow, true);
                                        return app->windows->view("main");
                                      }),
                                      app);
                   }),
                   &app);
}
#endif

gboolean start(gpointer data) {
  App& app = *static_cast<App*>(data);
  if (!app.windows->view("main") && !app.windows->create(kMainWindow, TWE_ALLOW_AUTOMATION != 0)) {
    std::fprintf(stderr, "Failed to setup app: the main window's web view could not be created\n");
    std::exit(1);
  }
  run_setup_hook(*app.platform);
  // The walk through the whole library for orphaned temporary files would
  // hold up the start; a worker does it.
  app.workers->submit([] { library::sweep_deep_orphans(); });
  return G_SOURCE_REMOVE;
}

int run() {
  g_set_prgname(kApplicationId);
  g_set_application_name(kProductName);
  g_autoptr(GError) error = nullptr;
  if (!gtk_init_with_args(nullptr, nullptr, nullptr, nullptr, nullptr, &error)) {
    std::fprintf(stderr, "error while building %s: %s\n", kProductName,
                 error ? error->message : "cannot open the display");
    return 1;
  }
  // Both parts of the windows' WM_CLASS are the application id (as is the
  // Wayland app id), which the desktop entry names as its StartupWMClass.
  // Initialising GTK sets the class part from the program name, so this
  // comes after it.
  gdk_set_program_class(kApplicationId);

  g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);
  App app;
  app.loop = loop;
  app.context = new_web_context();
  register_schemes(app.context);
  if (auto icon = app_icon_file())
    gtk_window_set_default_icon_from_file(icon->c_str(), nullptr);
  app.windows = std::make_unique<Windows>(
      app.context,
      WindowEvents{
          .message =
              [&app](const std::string& label, const std::string& json, PageReply reply) {
                handle_page_message(*app.dispatcher, *app.windows, label, json, std::move(reply));
              },
          .close_requested =
              [&app](const std::string& label) { app.lifecycle->close_requested(label); },
          .quit_requested = [&app] { app.exit_requested(0); },
          .last_closed = [&app] { app.exit_requested(0); },
      });
  app.tray = std::make_unique<TrayIcon>(
      [&app](const std::string& id) { handle_menu_event(id, *app.platform, *app.lifecycle); });
  app.platform = std::make_unique<DesktopPlatform>(*app.windows, *app.tray,
                                                   [&app](int code) { app.exit_requested(code); });
  app.lifecycle = std::make_unique<Lifecycle>(*app.platform);
  app.workers = std::make_unique<WorkerPool>(4);
  app.dispatcher = std::make_unique<Dispatcher>(*app.platform, *app.workers);
  app.dispatcher->bind_table(*app.lifecycle);
#if TWE_ALLOW_AUTOMATION
  allow_automation(app);
#endif

  g_idle_add(start, &app);
  g_main_loop_run(app.loop);
  return app.exit_code;
}

} // namespace
} // namespace twe::shell::desktop

int main() {
  return twe::shell::desktop::run();
}
