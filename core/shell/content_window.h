#pragma once

#include <nlohmann/json.hpp>

#include <expected>
#include <string>

namespace twe::shell {

// A content window that a page asked for, reduced to what the host may use.
struct ContentWindowRequest {
  std::string label;
  // Appended to the interface's own address: empty or "?bootstrap=" + an
  // encoded page key.
  std::string query;
  std::string title;
};

// Reads a page's request for a content window ({label, url, title}). The label
// must be "content-" plus 1 to 64 of [0-9a-z-]; the url must be the
// interface's root, "/" or "/?bootstrap=" + a percent-encoded value, so a
// window only ever shows the app's own pages. A missing or empty title gives
// the product name. The error is a short text for the page.
std::expected<ContentWindowRequest, std::string>
read_content_window_request(const nlohmann::json& message);

} // namespace twe::shell
