#pragma once

#include "core/base/error.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace twe::base {

// JSON values keep their keys in the order they were inserted or read.
using Json = nlohmann::ordered_json;

// Strings in `value` are expected to be valid UTF-8 (callers check names and
// texts first). Should ill-formed bytes slip through, they are written as
// U+FFFD instead of throwing: an exception under the storage lock would break it.

// One line, no blanks: the form of records sent to pages.
std::string dump_compact(const Json& value);
// Two-space indentation, ": " after keys, `[]` for an empty array, no final
// newline: the form of metadata files.
std::string dump_pretty(const Json& value);

// Reads one JSON value. Refuses, with the reader's message and the line and
// column of the fault, malformed text, anything but white space after the
// value, and a key given twice in one object.
Result<Json> parse_json(std::string_view text);

} // namespace twe::base
