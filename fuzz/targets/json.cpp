// The strict JSON reader on the input: it accepts exactly the JSON texts
// without a repeated key, places a repeated key just after it, and what it
// reads survives writing and reading again in both forms.

#include "core/base/json.h"
#include "fuzz_home.h"

#include <cstdio>
#include <string>

namespace {

using twe::base::Json;
using twe::fuzz::require;

// "parse error at line L, column C: duplicate key ..." where line L, column C
// is just past the closing quote of a key.
bool names_a_key_in(const std::string& message, std::string_view text) {
  unsigned long line = 0, column = 0;
  int consumed = 0;
  if (std::sscanf(message.c_str(), "parse error at line %lu, column %lu: duplicate key %n", &line,
                  &column, &consumed) != 2 ||
      consumed == 0 || line == 0) {
    return false;
  }
  std::size_t line_start = 0;
  for (unsigned long at = 1; at < line; ++at) {
    line_start = text.find('\n', line_start);
    if (line_start == std::string_view::npos) {
      return false;
    }
    ++line_start;
  }
  const std::size_t end = line_start + column;
  return column > 0 && end <= text.size() && text[end - 1] == '"';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = twe::fuzz::text_of(data, size);
  const auto parsed = twe::base::parse_json(text);
  const bool well_formed = Json::accept(text.begin(), text.end());
  if (!parsed) {
    require(parsed.error().kind() == twe::base::LibraryError::Kind::Json, "a JSON error");
    const std::string& message = parsed.error().text();
    // The reader's own messages start "[json.exception"; this one is ours.
    const bool repeated = message.starts_with("parse error at ");
    require(!well_formed || repeated, "well-formed text is refused only for a repeated key");
    require(!repeated || names_a_key_in(message, text), "a repeated key is placed just after it",
            message);
    return 0;
  }
  require(well_formed, "only well-formed text is accepted");
  for (const std::string& written :
       {twe::base::dump_compact(*parsed), twe::base::dump_pretty(*parsed)}) {
    const auto again = twe::base::parse_json(written);
    require(again && *again == *parsed, "a value reads back the same after writing");
  }
  return 0;
}
