/*
 * Tests fetching web images into a note's assets, through the store_note_asset command and through
 * library::download, against LoopbackServer, a local HTTP server whose routes the fixture sets per
 * path. Each route writes a raw response: a PNG, an HTML page, redirects to an HTTP and to a file
 * address, bodies without Content-Length of exactly the limit or without end, and a body that
 * stalls. The tests check the names given, the stored bytes, the error texts, the 20 MiB cap and
 * the time limit. server_ is declared before package_ and bridge_, so it is built first and
 * destroyed last.
 */
#include "core/library/download.h"
#include "tests/core/fake_platform.h"
#include "tests/core/library_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace twe::shell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;
using nlohmann::json;

const std::string kPng = "\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR pixels"s;
// 20 × 1024 × 1024 bytes, the cap on one image body.
constexpr std::size_t kLimit = 20971520;

// A small HTTP/1.1 server on 127.0.0.1 with a free port, one thread per
// connection. A route writes the whole response to the socket and may stream
// for as long as `serving()` holds.
class LoopbackServer {
public:
  using Route = std::function<void(int socket)>;

  // The address is zeroed apart from family and host, so the port is 0 and the system picks a free
  // one, which getsockname then reads back into port_.
  explicit LoopbackServer(std::map<std::string, Route> routes) : routes_(std::move(routes)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept_all(); });
  }

  // The order matters: clearing serving_ lets streaming routes finish, shutting the listener makes
  // accept4 fail so accept_all returns, and only after the acceptor is joined does connections_
  // stop growing, so joining it is done last.
  ~LoopbackServer() {
    serving_ = false;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    for (auto& connection : connections_) {
      connection.join();
    }
    ::close(listener_);
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  bool serving() const { return serving_; }
  int port() const { return port_; }

  // Writes all of `bytes`; false once the client has gone.
  static bool send_all(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
      // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE, and
      // the loop then reports false.
      const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) {
        return false;
      }
      // A partial send leaves the rest of the view for the next round.
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // Content-Length is the body's size and the connection is closed after it; a failed write is
  // ignored.
  static void respond(int socket, const std::string& status, const std::string& body) {
    send_all(socket, "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body);
  }

private:
  void accept_all() {
    for (;;) {
      // Fails once the destructor shuts the listener down, which ends the acceptor thread.
      const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (socket < 0) {
        return;
      }
      // Only this thread appends to connections_, and the destructor reads it only after joining
      // this thread.
      connections_.emplace_back([this, socket] {
        serve(socket);
        ::close(socket);
      });
    }
  }

  void serve(int socket) {
    std::string request;
    char buffer[4096];
    // Reads only up to the end of the headers; if the client closes first, nothing is answered.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
      if (got <= 0) {
        return;
      }
      request.append(buffer, static_cast<std::size_t>(got));
    }
    // The path is the second field of the request line: "GET /image.png HTTP/1.1" gives
    // "/image.png".
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    const auto route = routes_.find(path);
    if (route == routes_.end()) {
      // Unrouted paths such as "/missing.png" get an empty 404.
      respond(socket, "404 Not Found", "");
    } else {
      route->second(socket);
    }
  }

  std::map<std::string, Route> routes_;
  int listener_ = -1;
  int port_ = 0;
  // Atomic because connection threads poll it while the destructor clears it.
  std::atomic<bool> serving_{true};
  std::thread acceptor_;
  std::vector<std::thread> connections_;
};

class AssetsDownload : public test::LibraryTest {
protected:
  AssetsDownload()
      : server_({
            {"/image.png", [](int s) { LoopbackServer::respond(s, "200 OK", kPng); }},
            {"/page.html", [](int s) { LoopbackServer::respond(s, "200 OK", "<html></html>"); }},
            {"/moved",
             [](int s) {
               // A redirect to the plain image, so the client must follow Location to reach the
               // PNG.
               LoopbackServer::send_all(s, "HTTP/1.1 302 Found\r\nLocation: /image.png\r\n"
                                           "Content-Length: 0\r\nConnection: close\r\n\r\n");
             }},
            {"/to-file",
             [](int s) {
               // A redirect that leaves HTTP for a local file address.
               LoopbackServer::send_all(s, "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname"
                                           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
             }},
            {"/exact.png", [](int s) { stream(s, kLimit); }},
            {"/endless.png", [this](int s) { stream(s, 0, &server_); }},
            {"/slow.png",
             [this](int s) {
               // Promises 100 bytes, sends the 23-byte PNG, then keeps the connection open and
               // silent until the server stops.
               LoopbackServer::send_all(s, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + kPng);
               while (server_.serving()) {
                 std::this_thread::sleep_for(10ms);
               }
             }},
        }) {
    package_ = make_note("Work/Plan", "# Plan\n");
  }

  // A PNG body without Content-Length, ended by closing the connection:
  // `size` bytes, or while the client reads and `server` serves when size is 0.
  static void stream(int socket, std::size_t size, const LoopbackServer* server = nullptr) {
    // No Content-Length is sent, so only closing the connection ends the body.
    if (!LoopbackServer::send_all(socket, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") ||
        !LoopbackServer::send_all(socket, kPng)) {
      return;
    }
    const std::string chunk(64 * 1024, 'x');
    std::size_t sent = kPng.size();
    // With a size, the PNG's 23 bytes count toward it and the last chunk is cut so the total is
    // exactly size; with size 0 it streams until the server stops or the client goes away.
    while (size == 0 ? server->serving() : sent < size) {
      const std::size_t part = size == 0 ? chunk.size() : std::min(chunk.size(), size - sent);
      if (!LoopbackServer::send_all(socket, std::string_view(chunk).substr(0, part))) {
        return;
      }
      sent += part;
    }
  }

  std::string store(const std::string& source) {
    const auto response =
        bridge_.call("store_note_asset", {{"notePath", "Work/Plan"}, {"sourcePath", source}});
    // Returns the stored relative path or the error text, so tests compare either as one string.
    return response ? json::parse(*response).get<std::string>() : response.error();
  }

  bool no_assets() const { return fs::is_empty(package_ / "assets"); }

  LoopbackServer server_;
  fs::path package_;
  test::Bridge bridge_;
};

// The first download and the redirected one, with blanks around its address, both hold the PNG and
// are named image.png, so the second counts up.
TEST_F(AssetsDownload, AWebImageIsNamedByItsContent) {
  EXPECT_EQ(store(server_.url("/image.png")), "assets/image.png");
  EXPECT_EQ(store("  " + server_.url("/moved") + " "), "assets/image (2).png");
  EXPECT_EQ(test::read_bytes(package_ / "assets" / "image.png"), kPng);
  EXPECT_EQ(test::read_bytes(package_ / "assets" / "image (2).png"), kPng);
}

// A 404 carries the client's own error text, an HTML body is refused by kind, and the redirect to
// a file address fails with text that mentions it; none of them leaves a file in assets.
TEST_F(AssetsDownload, FailuresCarryTheClientsText) {
  EXPECT_EQ(store(server_.url("/missing.png")),
            "图片下载失败: The requested URL returned error: 404");
  EXPECT_EQ(store(server_.url("/page.html")), "不是支持的图片文件");
  const std::string refused = store(server_.url("/to-file"));
  EXPECT_TRUE(refused.starts_with("图片下载失败: ")) << refused;
  EXPECT_NE(refused.find("file"), std::string::npos) << refused;
  EXPECT_TRUE(no_assets());
}

TEST_F(AssetsDownload, AClosedPortFails) {
  // The server is destroyed at once, so its port was free a moment ago and is now closed, and the
  // connection is refused.
  const int port = [] {
    LoopbackServer closed({});
    return closed.port();
  }();
  const std::string failed = store("http://127.0.0.1:" + std::to_string(port) + "/image.png");
  EXPECT_TRUE(failed.starts_with("图片下载失败: ")) << failed;
  EXPECT_GT(failed.size(), std::string("图片下载失败: ").size());
}

TEST_F(AssetsDownload, ABodyWithoutLengthIsCutAfterTwentyMebibytes) {
  EXPECT_EQ(store(server_.url("/exact.png")), "assets/image.png");
  EXPECT_EQ(fs::file_size(package_ / "assets" / "image.png"), kLimit);
  // Endless: only the cap in the client ends it (before the 20-second limit would).
  EXPECT_EQ(store(server_.url("/endless.png")), "图片不能超过 20MB");
  // With a limit of 1000, download answers with exactly 1000 bytes of the endless body.
  EXPECT_EQ(library::download(server_.url("/endless.png"), 1000)->size(), 1000u);
}

TEST_F(AssetsDownload, ASlowBodyRunsIntoTheTimeLimit) {
  // The limit is above the promised 100 bytes, so only the 300 ms time limit can end the stalled
  // body.
  const auto body = library::download(server_.url("/slow.png"), kLimit + 1, 300ms);
  ASSERT_FALSE(body);
  EXPECT_TRUE(body.error().text().starts_with("图片下载失败: Operation timed out after "))
      << body.error().text();
}

} // namespace
} // namespace twe::shell
