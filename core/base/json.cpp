#include "core/base/json.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

namespace twe::base {
namespace {

struct DuplicateKey {
  std::size_t ordinal; // counts every key of the text from 0, in reading order
  std::string key;
};

// Where the key with the given ordinal ends in the text: the offset just past
// its closing quote. The text is well-formed up to that key, but the ":" after
// it may be missing, since the reader reports the key before it looks for the
// ":". A key is a string that follows "{" or "," directly inside an object.
std::size_t end_of_key(std::string_view text, std::size_t ordinal) {
  std::vector<char> open; // the "{" and "[" around the current position
  char previous = 0;      // the last character outside strings and white space
  std::size_t seen = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      const bool key = !open.empty() && open.back() == '{' && (previous == '{' || previous == ',');
      ++at;
      while (at < text.size() && text[at] != '"') {
        at += text[at] == '\\' ? 2 : 1;
      }
      if (key && seen++ == ordinal) {
        return std::min(at + 1, text.size());
      }
      previous = '"';
    } else if (c == '{' || c == '[') {
      open.push_back(c);
      previous = c;
    } else if (c == '}' || c == ']') {
      if (!open.empty()) {
        open.pop_back();
      }
      previous = c;
    } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      previous = c;
    }
  }
  return text.size();
}

// "line L, column C" as the JSON reader counts them: lines from 1, columns as
// the bytes read so far on the line.
std::string position_before(std::string_view text, std::size_t end) {
  const std::string_view read = text.substr(0, end);
  std::size_t line = 1;
  for (const char c : read) {
    line += c == '\n' ? 1 : 0;
  }
  const std::size_t line_start = read.rfind('\n');
  const std::size_t column = line_start == std::string_view::npos ? end : end - line_start - 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

std::string dump_compact(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string dump_pretty(const Json& value) {
  return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

Result<Json> parse_json(std::string_view text) {
  // The reader merges repeated keys silently; track the keys of every open object.
  std::vector<std::unordered_set<std::string>> open_objects;
  std::size_t keys_read = 0;
  const Json::parser_callback_t check_keys = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
    case Json::parse_event_t::object_start:
      open_objects.emplace_back();
      break;
    case Json::parse_event_t::object_end:
      open_objects.pop_back();
      break;
    case Json::parse_event_t::key: {
      auto key = parsed.get<std::string>();
      if (!open_objects.back().insert(key).second) {
        throw DuplicateKey{keys_read, std::move(key)};
      }
      ++keys_read;
      break;
    }
    default:
      break;
    }
    return true;
  };

  try {
    return Json::parse(text.begin(), text.end(), check_keys);
  } catch (const DuplicateKey& duplicate) {
    return std::unexpected(LibraryError::json(
        "parse error at " + position_before(text, end_of_key(text, duplicate.ordinal)) +
        ": duplicate key " + Json(duplicate.key).dump()));
  } catch (const Json::exception& error) {
    return std::unexpected(LibraryError::json(error.what()));
  }
}

} // namespace twe::base
