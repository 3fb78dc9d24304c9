#include "core/library/download.h"

#include <curl/curl.h>

#include <memory>

namespace twe::library {
namespace {

struct Body {
  std::string bytes;
  std::size_t max_bytes;
  bool cut = false;
};

// Keeps at most `max_bytes`; taking less than offered makes the client stop,
// which is the only way to end a body that announces no length.
std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto& body = *static_cast<Body*>(user);
  const std::size_t offered = size * count;
  const std::size_t room = body.max_bytes - body.bytes.size();
  if (offered > room) {
    body.bytes.append(data, room);
    body.cut = true;
    return room;
  }
  body.bytes.append(data, offered);
  return offered;
}

void initialise_client() {
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)initialised;
}

} // namespace

base::Result<std::string> download(const std::string& address, std::size_t max_bytes,
                                   std::chrono::milliseconds time_limit) {
  initialise_client();
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(),
                                                                   curl_easy_cleanup);
  if (!handle) {
    return base::fail("图片下载失败: " + std::string(curl_easy_strerror(CURLE_FAILED_INIT)));
  }
  CURL* curl = handle.get();
  Body body{.bytes = {}, .max_bytes = max_bytes};
  char error_text[CURL_ERROR_SIZE] = "";

  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  // Only web addresses, also after a redirect: never a local file or another scheme.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(time_limit.count()));
  // Worker threads: time-outs must not rely on signals.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);

  const CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && body.cut)) {
    return std::move(body.bytes);
  }
  const std::string reason = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
  return base::fail("图片下载失败: " + reason);
}

} // namespace twe::library
