#pragma once

#include "core/transfer/search/case_fold_scan.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace twe::transfer {

// The first line of a text whose lower case contains the query.
struct LineMatch {
  std::size_t number;       // 1-based
  std::string_view line;    // as written, without its line end
  std::size_t chars_before; // characters of the lowered line before the first occurrence
};

// Finds a lowered query in the lowered lines of texts. A line ends at "\n",
// and a "\r" directly before that "\n" is not part of it. Texts are UTF-8.
class LineSearch {
public:
  explicit LineSearch(std::string lowered_query);

  std::optional<LineMatch> first_match(std::string_view text) const;

private:
  std::string query_;
  CaseFoldScan scan_;
};

// The number of characters (Unicode scalar values) of UTF-8 `text`.
std::size_t count_chars(std::string_view text);

} // namespace twe::transfer
