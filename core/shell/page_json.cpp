#include "core/shell/page_json.h"

namespace twe::shell {
namespace {

// Nesting of arrays and objects, counted outside strings. Malformed text may
// be counted wrongly; the parser refuses it anyway.
bool nested_deeper_than(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (in_string) {
      if (c == '\\')
        ++at;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit)
        return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

} // namespace

std::expected<nlohmann::json, std::string> parse_page_json(std::string_view text) {
  if (nested_deeper_than(text, kMaxPageJsonDepth))
    return std::unexpected("the JSON is nested more than " + std::to_string(kMaxPageJsonDepth) +
                           " levels deep");
  nlohmann::json value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded())
    return std::unexpected("the text is not JSON");
  return value;
}

} // namespace twe::shell
