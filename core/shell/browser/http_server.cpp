/*
 * Serves the interface, assets and commands to a browser over HTTP on the IPv4 loopback address.
 * screen runs on every request once its headers are in, checking Host, Origin and the access token
 * and capping the body. handle then routes it: POST /invoke/<command> goes to the dispatcher,
 * /events to EventStreams, and other paths to assets or embedded interface files. Invoke answers
 * come back asynchronously and are counted in answers_in_flight_, so that when_answers_sent can
 * wait for them.
 */
#include "core/shell/browser/http_server.h"

#include "core/embed/assets.h"
#include "core/shell/asset_scope.h"
#include "core/shell/page_json.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <sys/socket.h>

#include <cstring>
#include <stdexcept>

namespace twe::shell::browser {
namespace {

constexpr std::string_view kCookie = "twe-token";

// Request bodies beyond this are refused unread. The largest a page sends is a
// note's text, and a copied draft may hold up to the byte budget of 256 MiB;
// twice that leaves room for JSON escapes.
constexpr goffset kMaxBody = goffset{2} * 268435456;

// Masking with 63 keeps six bits of each byte, so each of the 64 characters is equally likely, and
// 43 characters carry 258 random bits. When no random bytes can be had, this throws.
std::string new_token() {
  unsigned char bytes[43];
  if (RAND_bytes(bytes, sizeof bytes) != 1)
    throw std::runtime_error("no random bytes for the access token");
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string token;
  for (unsigned char byte : bytes)
    token += alphabet[byte & 63];
  return token;
}

// The length check comes first; CRYPTO_memcmp then compares in a time that does not depend on
// where the bytes differ.
bool same_secret(std::string_view given, const std::string& token) {
  return given.size() == token.size() &&
         CRYPTO_memcmp(given.data(), token.data(), given.size()) == 0;
}

// A header sent more than once reads as all its values joined by commas, so a
// second Host, Origin or token never passes for the one that was checked.
std::string_view header(SoupServerMessage* message, const char* name) {
  const char* value =
      soup_message_headers_get_list(soup_server_message_get_request_headers(message), name);
  return value ? std::string_view(value) : std::string_view();
}

// Splits on ";" and strips leading spaces. In "a=1; twe-token=XYZ" the second pair gives "XYZ",
// while "twe-tokens=XYZ" fails because "=" must follow the name at once. An empty view means no
// token cookie.
std::string_view cookie_token(SoupServerMessage* message) {
  std::string_view cookies = header(message, "Cookie");
  while (!cookies.empty()) {
    size_t end = cookies.find(';');
    std::string_view pair = cookies.substr(0, end);
    while (pair.starts_with(' '))
      pair.remove_prefix(1);
    if (pair.starts_with(kCookie) && pair.substr(kCookie.size()).starts_with('='))
      return pair.substr(kCookie.size() + 1);
    if (end == std::string_view::npos)
      break;
    cookies.remove_prefix(end + 1);
  }
  return {};
}

// A request without a query string has a null table.
const char* query_value(GHashTable* query, const char* key) {
  return query ? static_cast<const char*>(g_hash_table_lookup(query, key)) : nullptr;
}

// The body is copied, and the browser is told not to store any answer.
void respond(SoupServerMessage* message, unsigned status, const char* type, std::string body) {
  soup_server_message_set_status(message, status, nullptr);
  soup_message_headers_replace(soup_server_message_get_response_headers(message), "Cache-Control",
                               "no-store");
  soup_server_message_set_response(message, type, SOUP_MEMORY_COPY, body.data(), body.size());
}

// Answers before the body is read; what arrives of it afterwards is dropped.
void refuse_early(SoupServerMessage* message, unsigned status, const char* text) {
  SoupMessageBody* body = soup_server_message_get_request_body(message);
  soup_message_body_set_accumulate(body, FALSE);
  soup_message_body_truncate(body);
  // Closing the connection after the answer keeps unread body bytes from being taken as the next
  // request.
  soup_message_headers_replace(soup_server_message_get_response_headers(message), "Connection",
                               "close");
  respond(message, status, "text/plain", text);
}

} // namespace

HttpServer::HttpServer(Dispatcher& dispatcher, EventStreams& streams)
    : dispatcher_(dispatcher), streams_(streams),
      server_(soup_server_new("server-header", "TarnwickEditor", nullptr)), token_(new_token()) {
  // A null path registers both handlers for every path: screen runs once the headers are read, and
  // handle runs once the body is.
  soup_server_add_early_handler(server_, nullptr, &HttpServer::screen, this, nullptr);
  soup_server_add_handler(server_, nullptr, &HttpServer::handle, this, nullptr);
}

HttpServer::~HttpServer() {
  g_object_unref(server_);
}

base::Status HttpServer::listen(unsigned port) {
  // Binding only the loopback address keeps the server unreachable from other machines.
  g_autoptr(GInetAddress) loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  g_autoptr(GSocketAddress) address = g_inet_socket_address_new(loopback, port);
  g_autoptr(GError) failure = nullptr;
  // The default backlog of 10 drops connections that a page opens at once;
  // dropped ones are only retried after seconds.
  g_autoptr(GSocket) socket =
      g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &failure);
  if (socket)
    g_socket_set_listen_backlog(socket, SOMAXCONN);
  if (!socket || !g_socket_bind(socket, address, TRUE, &failure) ||
      !g_socket_listen(socket, &failure) ||
      !soup_server_listen_socket(server_, socket, SoupServerListenOptions(0), &failure))
    return base::fail(failure->message);
  // The port is read back from the server, so listening on port 0 records the port the system
  // chose.
  g_autoslist(GUri) uris = soup_server_get_uris(server_);
  port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
  return {};
}

std::string HttpServer::address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}

// Only one callback waits at a time: a second call made before the last answer finishes replaces
// the first.
void HttpServer::when_answers_sent(std::function<void()> done) {
  if (answers_in_flight_ == 0)
    return done();
  on_answers_sent_ = std::move(done);
}

bool HttpServer::allowed(SoupServerMessage* message, std::string_view path,
                         GHashTable* query) const {
  const std::string origin = "127.0.0.1:" + std::to_string(port_);
  if (header(message, "Host") != origin)
    return false;
  if (std::string_view given = header(message, "Origin");
      !given.empty() && given != "http://" + origin)
    return false;
  if (same_secret(header(message, "X-Twe-Token"), token_) ||
      same_secret(cookie_token(message), token_))
    return true;
  // The address a user opens carries the token; that page load sets the
  // cookie. Anywhere else a token in the address would only leak it further.
  const std::string_view method = soup_server_message_get_method(message);
  const char* in_query = query_value(query, "token");
  return path == "/" && (method == "GET" || method == "HEAD") && in_query &&
         same_secret(in_query, token_);
}

// Every request passes here once its headers are read, before its body is:
// requests without the token, host and origin, and bodies over the limit, are
// refused without their bodies being kept.
void HttpServer::screen(SoupServer*, SoupServerMessage* message, const char* path,
                        GHashTable* query, gpointer self_pointer) {
  auto* self = static_cast<HttpServer*>(self_pointer);
  if (!self->allowed(message, path, query))
    return refuse_early(message, SOUP_STATUS_FORBIDDEN, "forbidden");
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
  // A declared length can be judged at once, and the body is then read only when it is within the
  // limit.
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
    if (soup_message_headers_get_content_length(headers) > kMaxBody)
      refuse_early(message, SOUP_STATUS_REQUEST_ENTITY_TOO_LARGE, "request body too large");
    return;
  }
  // A chunked body tells its size only as it comes.
  g_signal_connect(message, "got-chunk", G_CALLBACK(+[](SoupServerMessage* message, GBytes*) {
                     // Status 0 means no answer is set yet, so the refusal happens once, at the
                     // first chunk that takes the stored body past the limit.
                     if (soup_server_message_get_status(message) == 0 &&
                         soup_server_message_get_request_body(message)->length > kMaxBody)
                       refuse_early(message, SOUP_STATUS_REQUEST_ENTITY_TOO_LARGE,
                                    "request body too large");
                   }),
                   nullptr);
}

void HttpServer::handle(SoupServer*, SoupServerMessage* message, const char* path,
                        GHashTable* query, gpointer self_pointer) {
  auto* self = static_cast<HttpServer*>(self_pointer);
  const std::string_view route = path;
  const std::string_view method = soup_server_message_get_method(message);
  // Commands take POST only; every other route takes GET or HEAD.
  if (route.starts_with("/invoke/")) {
    if (method != "POST")
      return respond(message, SOUP_STATUS_METHOD_NOT_ALLOWED, "text/plain", "use POST");
    return self->serve_invoke(message, path);
  }
  if (method != "GET" && method != "HEAD")
    return respond(message, SOUP_STATUS_METHOD_NOT_ALLOWED, "text/plain", "use GET");
  if (route == "/events") {
    const char* label = query_value(query, "window");
    // A missing or unpermitted window label is refused before any stream opens.
    if (!label || !is_permitted_window(label))
      return respond(message, SOUP_STATUS_BAD_REQUEST, "text/plain", "unknown window");
    return self->streams_.open(message, label);
  }
  if (route == "/asset")
    return self->serve_asset(message, query);
  // The open windows of this host are the pages whose event stream is open.
  if (route == "/windows")
    return respond(message, SOUP_STATUS_OK, "application/json",
                   nlohmann::json(self->streams_.labels()).dump());
  self->serve_interface(message, path, query);
}

void HttpServer::serve_invoke(SoupServerMessage* message, const char* path) {
  // The command is the rest of the path: "/invoke/list_trash" gives "list_trash".
  const std::string command = std::string(path).substr(std::strlen("/invoke/"));
  // An absent X-Twe-Window header gives an empty window name.
  const std::string window(header(message, "X-Twe-Window"));
  SoupMessageBody* request = soup_server_message_get_request_body(message);
  g_autoptr(GBytes) bytes = soup_message_body_flatten(request);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  auto arguments = parse_page_json(std::string_view(data, size));
  if (!arguments)
    return respond(message, SOUP_STATUS_BAD_REQUEST, "text/plain",
                   "the body is refused: " + arguments.error());

  // The reference and the pause keep the message alive and unanswered until the dispatcher's
  // callback, which may run later, responds, unpauses it and drops the reference.
  g_object_ref(message);
  soup_server_message_pause(message);
  ++answers_in_flight_;
  g_signal_connect_swapped(message, "finished", G_CALLBACK(+[](HttpServer* self) {
                             // exchange clears the stored callback before running it, so each
                             // stored callback runs once.
                             if (--self->answers_in_flight_ == 0 && self->on_answers_sent_)
                               std::exchange(self->on_answers_sent_, nullptr)();
                           }),
                           this);
  dispatcher_.call(window, command, *arguments, [message](Response response) {
    // On success the command's JSON text is wrapped unparsed as {"ok":...}. An error becomes
    // {"error":...}, with invalid UTF-8 replaced instead of throwing. Both answer with status 200.
    std::string body = response ? "{\"ok\":" + *response + "}"
                                : nlohmann::json{{"error", response.error()}}.dump(
                                      -1, ' ', false, nlohmann::json::error_handler_t::replace);
    respond(message, SOUP_STATUS_OK, "application/json", std::move(body));
    soup_server_message_unpause(message);
    g_object_unref(message);
  });
}

void HttpServer::serve_asset(SoupServerMessage* message, GHashTable* query) {
  const char* requested = query_value(query, "path");
  // A missing path parameter gives not found, like any path that read_asset refuses.
  auto asset = requested ? read_asset(requested) : std::nullopt;
  if (!asset)
    return respond(message, SOUP_STATUS_NOT_FOUND, "text/plain", "not found");
  respond(message, SOUP_STATUS_OK, embed::content_type_for(asset->path.native()).c_str(),
          std::move(asset->bytes));
}

void HttpServer::serve_interface(SoupServerMessage* message, const char* path, GHashTable* query) {
  auto asset = embed::find_asset(path);
  if (!asset)
    return respond(message, SOUP_STATUS_NOT_FOUND, "text/plain", "not found");
  // A token in the query marks the address the user opens. The cookie then carries the server's
  // own token, not the query's text, and is marked HttpOnly and SameSite=Strict for every path.
  if (query_value(query, "token"))
    soup_message_headers_append(
        soup_server_message_get_response_headers(message), "Set-Cookie",
        (std::string(kCookie) + "=" + token_ + "; Path=/; HttpOnly; SameSite=Strict").c_str());
  respond(message, SOUP_STATUS_OK, asset->content_type.c_str(), std::move(asset->bytes));
}

} // namespace twe::shell::browser
