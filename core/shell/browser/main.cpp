// tarnwick-serve: the editor in a browser, on loopback only.
#include "core/library/orphans.h"
#include "core/shell/browser/browser_platform.h"
#include "core/shell/browser/event_streams.h"
#include "core/shell/browser/http_server.h"
#include "core/shell/dispatcher.h"
#include "core/shell/lifecycle.h"
#include "core/shell/setup.h"

#include <glib-unix.h>

#include <charconv>
#include <iostream>
#include <string_view>

namespace {

bool parse_port(int argc, char** argv, unsigned& port) {
  port = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg != "--port" || i + 1 >= argc)
      return false;
    std::string_view value = argv[++i];
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
    if (error != std::errc() || end != value.data() + value.size() || port > 65535)
      return false;
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  unsigned port;
  if (!parse_port(argc, argv, port)) {
    std::cerr << "usage: tarnwick-serve [--port N]\n";
    return 2;
  }

  using namespace twe::shell;
  g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);
  int exit_code = 0;
  browser::HttpServer* server_pointer = nullptr;
  Lifecycle* lifecycle_pointer = nullptr;
  // A page whose stream has ended cannot answer a save-before-close: the
  // browser closed its tab or went away altogether.
  browser::EventStreams streams(
      [&](const std::string& label) { lifecycle_pointer->window_closed(label); });
  // An exit request passes when no page is connected or every page has saved;
  // the process then ends once the last command answer has gone out.
  auto exit_request = [&](int code) {
    if (!lifecycle_pointer->exit_requested())
      return;
    exit_code = code;
    server_pointer->when_answers_sent([loop] { g_main_loop_quit(loop); });
  };
  browser::BrowserPlatform platform(streams, exit_request);
  Lifecycle lifecycle(platform);
  lifecycle_pointer = &lifecycle;
  WorkerPool workers(4);
  Dispatcher dispatcher(platform, workers);
  dispatcher.bind_table(lifecycle);

  browser::HttpServer server(dispatcher, streams);
  server_pointer = &server;
  if (auto listening = server.listen(port); !listening) {
    std::cerr << "tarnwick-serve: cannot listen on 127.0.0.1:" << port << ": "
              << listening.error().text() << "\n";
    return 1;
  }

  // SIGINT and SIGTERM are the browser host's exit request.
  auto on_signal = +[](gpointer request) -> gboolean {
    (*static_cast<decltype(exit_request)*>(request))(0);
    return G_SOURCE_CONTINUE;
  };
  g_unix_signal_add(SIGINT, on_signal, &exit_request);
  g_unix_signal_add(SIGTERM, on_signal, &exit_request);
  run_setup_hook(platform);
  // The walk through the whole library for orphaned temporary files would
  // hold up the start; a worker does it.
  workers.submit([] { twe::library::sweep_deep_orphans(); });
  std::cout << "TarnwickEditor serving at " << server.address() << std::endl;
  g_main_loop_run(loop);
  return exit_code;
}
