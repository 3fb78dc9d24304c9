/*
 * Checks a page's open-window message before the host acts on it, turning it into a
 * ContentWindowRequest or a short refusal text. read_content_window_request checks, in order, that
 * the message is an object, then the label, then the url, and only then fills in the title.
 * string_field treats a missing key and a non-string value the same way. The label and url checks
 * scan character by character and never decode anything.
 */
#include "core/shell/content_window.h"

#include <string_view>

namespace twe::shell {
namespace {

constexpr std::string_view kLabelPrefix = "content-";
constexpr std::string_view kBootstrap = "/?bootstrap=";
// Caps the part after the prefix, so a full label is at most 8 + 64 = 72 characters.
constexpr std::size_t kMaxLabelSuffix = 64;

bool is_label_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-';
}

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_content_label(std::string_view label) {
  if (!label.starts_with(kLabelPrefix))
    return false;
  const std::string_view suffix = label.substr(kLabelPrefix.size());
  if (suffix.empty() || suffix.size() > kMaxLabelSuffix)
    return false;
  for (char c : suffix)
    if (!is_label_char(c))
      return false;
  return true;
}

// What encodeURIComponent leaves: unreserved characters and %XX escapes only,
// so the value cannot add parameters, a fragment or another path.
bool is_encoded_value(std::string_view value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '%') {
      // An escape needs two more characters. For "ab%4" (size 4) at i = 2, i + 2 = 4 is not below
      // 4, so the cut-off escape is refused.
      if (i + 2 >= value.size() || !is_hex(value[i + 1]) || !is_hex(value[i + 2]))
        return false;
      // Skips the two hex digits; the loop's ++i then lands on the character after the escape.
      i += 2;
      continue;
    }
    const bool unreserved = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                            (c >= 'A' && c <= 'Z') || std::string_view("-_.!~*'()").contains(c);
    if (!unreserved)
      return false;
  }
  return true;
}

const std::string* string_field(const nlohmann::json& message, const char* key) {
  auto found = message.find(key);
  return found != message.end() && found->is_string() ? found->get_ptr<const std::string*>()
                                                      : nullptr;
}

} // namespace

std::expected<ContentWindowRequest, std::string>
read_content_window_request(const nlohmann::json& message) {
  if (!message.is_object())
    return std::unexpected("open-window needs an object");
  const std::string* label = string_field(message, "label");
  if (!label || !is_content_label(*label))
    return std::unexpected("the window label is refused");
  const std::string* url = string_field(message, "url");
  if (!url)
    return std::unexpected("open-window needs a url");
  std::string query;
  // The bare root is accepted and leaves the query empty.
  if (*url != "/") {
    const std::string_view address = *url;
    if (!address.starts_with(kBootstrap) || !is_encoded_value(address.substr(kBootstrap.size())))
      return std::unexpected("the window address is refused");
    // Drops the leading slash so the query starts with "?bootstrap=", ready to be appended to the
    // interface's address.
    query = std::string(address.substr(1));
  }
  const std::string* title = string_field(message, "title");
  std::string shown = title && !title->empty() ? *title : "TarnwickEditor";
  return ContentWindowRequest{*label, std::move(query), std::move(shown)};
}

} // namespace twe::shell
