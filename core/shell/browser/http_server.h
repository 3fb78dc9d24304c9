#pragma once

#include "core/base/error.h"
#include "core/shell/browser/event_streams.h"
#include "core/shell/dispatcher.h"

#include <libsoup/soup.h>

#include <functional>
#include <string>
#include <string_view>

namespace twe::shell::browser {

// The browser host's HTTP side: the embedded interface, commands, events and
// note images, on loopback only and for holders of the start-up token only.
class HttpServer {
public:
  HttpServer(Dispatcher& dispatcher, EventStreams& streams);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds 127.0.0.1:`port` (0 = any free port).
  base::Status listen(unsigned port);
  // The address to open, token included.
  std::string address() const;
  // Runs `done` once no command answer is still being sent (at once if none is).
  void when_answers_sent(std::function<void()> done);

private:
  static void screen(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query,
                     gpointer self);
  static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query,
                     gpointer self);
  bool allowed(SoupServerMessage* message, std::string_view path, GHashTable* query) const;
  void serve_invoke(SoupServerMessage* message, const char* path);
  void serve_asset(SoupServerMessage* message, GHashTable* query);
  void serve_interface(SoupServerMessage* message, const char* path, GHashTable* query);

  Dispatcher& dispatcher_;
  EventStreams& streams_;
  SoupServer* server_;
  std::string token_;
  unsigned port_ = 0;
  int answers_in_flight_ = 0;
  std::function<void()> on_answers_sent_;
};

} // namespace twe::shell::browser
