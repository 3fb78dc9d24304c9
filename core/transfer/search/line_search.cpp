#include "core/transfer/search/line_search.h"

#include "core/base/unicode_case.h"

#include <algorithm>

namespace twe::transfer {

std::size_t count_chars(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }));
}

LineSearch::LineSearch(std::string lowered_query)
    : query_(std::move(lowered_query)), scan_(query_) {}

// The scan names candidate lines in order, and each is tested by the rule
// itself: lower the line, then look for the query in it.
std::optional<LineMatch> LineSearch::first_match(std::string_view text) const {
  constexpr auto npos = std::string_view::npos;
  std::string lowered;
  std::size_t from = 0;   // where a line starts
  std::size_t number = 1; // and its number
  for (;;) {
    const std::size_t candidate = scan_.next(text, from);
    if (candidate == npos) {
      return std::nullopt;
    }
    const std::size_t newline_before = candidate == 0 ? npos : text.rfind('\n', candidate - 1);
    const std::size_t start = newline_before == npos ? 0 : newline_before + 1;
    number += static_cast<std::size_t>(std::count(text.begin() + from, text.begin() + start, '\n'));
    const std::size_t newline = text.find('\n', candidate);
    std::size_t end = newline == npos ? text.size() : newline;
    if (newline != npos && end > start && text[end - 1] == '\r') {
      --end;
    }
    const std::string_view line = text.substr(start, end - start);
    base::to_lower(line, lowered);
    if (const std::size_t at = lowered.find(query_); at != npos) {
      return LineMatch{number, line, count_chars(std::string_view(lowered).substr(0, at))};
    }
    if (newline == npos) {
      return std::nullopt;
    }
    from = newline + 1;
    ++number;
  }
}

} // namespace twe::transfer
