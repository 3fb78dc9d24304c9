#pragma once

#include <nlohmann/json.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace twe::shell {

// Deeper than any message of a page: command arguments are an object of
// strings and arrays of strings, bridge messages wrap them once more.
inline constexpr int kMaxPageJsonDepth = 64;

// Reads the JSON a page sent (a command's arguments, a bridge message).
// Refuses malformed text, including ill-formed UTF-8, and text nested deeper
// than kMaxPageJsonDepth before it is parsed: copying or writing a value
// recurses once per level, and a few hundred thousand levels would overflow
// the stack. The error is a short text for the host's answer.
std::expected<nlohmann::json, std::string> parse_page_json(std::string_view text);

} // namespace twe::shell
