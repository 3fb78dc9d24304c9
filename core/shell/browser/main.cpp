// tarnwick-serve: the editor in a browser, on loopback only.
#include "core/shell/browser/event_streams.h"
#include "core/shell/browser/http_server.h"
#include "core/shell/commands.h"
#include "core/shell/setup.h"

#include <glib-unix.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string_view>

namespace {

bool parse_port(int argc, char **argv, unsigned &port) {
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

gboolean quit_loop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop *>(loop));
  return G_SOURCE_CONTINUE;
}

} // namespace

int main(int argc, char **argv) {
  unsigned port;
  if (!parse_port(argc, argv, port)) {
    std::cerr << "usage: tarnwick-serve [--port N]\n";
    return 2;
  }

  using namespace twe::shell;
  browser::EventStreams streams;
  WorkerPool workers(4);
  Dispatcher dispatcher(streams, workers);
  bind_commands(dispatcher);

  browser::HttpServer server(dispatcher, streams);
  std::string error;
  if (!server.listen(port, error)) {
    std::cerr << "tarnwick-serve: cannot listen on 127.0.0.1:" << port << ": " << error << "\n";
    return 1;
  }

  GMainLoop *loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGINT, quit_loop, loop);
  g_unix_signal_add(SIGTERM, quit_loop, loop);
  run_setup_hook();
  std::cout << "TarnwickEditor serving at " << server.address() << std::endl;
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return 0;
}
