/*
 * Checks LineSearch::first_match against plain, a direct rendering of the rule: split on "\n",
 * drop a "\r" before it, lower the line with base::to_lower and find the prepared query. Both
 * report the 1-based line number, the line as written, and the number of code points of the
 * lowered line that come before the match. A table pins cases where lowering changes length or
 * letters, such as U+0130, the Kelvin sign, sigma, sharp s and full-width forms. A seeded random
 * test builds texts from kPieces and queries from slices of them, and requires the two searches to
 * agree each time.
 */
#include "core/base/text.h"
#include "core/base/unicode_case.h"
#include "core/transfer/search/line_search.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace twe::transfer {
namespace {

// number counts from 1; chars_before counts code points in the lowered line, not in the line as
// written.
struct Found {
  std::size_t number;
  std::string line;
  std::size_t chars_before;
  bool operator==(const Found&) const = default;
};

// Lets a failed EXPECT_EQ print a missing result or the found fields readably.
std::ostream& operator<<(std::ostream& out, const std::optional<Found>& found) {
  if (!found) {
    return out << "no line";
  }
  return out << "line " << found->number << " \"" << found->line << "\" after "
             << found->chars_before;
}

// Counts every byte that is not a continuation byte (10xxxxxx), which is one per code point in
// valid UTF-8: "中文" has six bytes and gives 2.
std::size_t scalar_values(std::string_view text) {
  std::size_t count = 0;
  for (const char byte : text) {
    count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }
  return count;
}

// What the search does for a query typed by the user.
std::string prepare(std::string_view query) {
  // Trims and then lowers, so the query is compared with lowered lines in the same case mapping.
  return base::to_lower(base::trim_white_space(query));
}

std::optional<Found> fast(std::string_view text, const std::string& query) {
  const auto match = LineSearch(query).first_match(text);
  if (!match) {
    return std::nullopt;
  }
  return Found{match->number, std::string(match->line), match->chars_before};
}

// The rule as stated: split the text into lines, lower each one, look for the query.
std::optional<Found> plain(std::string_view text, const std::string& query) {
  std::size_t number = 0;
  // Because start < size, empty text has no line, and a final "\n" adds no empty line after it;
  // "one\n\n\nfour" still has four lines.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t newline = text.find('\n', start);
    std::string_view line = text.substr(
        start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
    // A "\r" is dropped only before a "\n"; the last line keeps a trailing "\r".
    if (newline != std::string_view::npos && line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    ++number;
    const std::string lowered = base::to_lower(line);
    if (const std::size_t at = lowered.find(query); at != std::string::npos) {
      return Found{number, std::string(line), scalar_values(lowered.substr(0, at))};
    }
    if (newline == std::string_view::npos) {
      break;
    }
    start = newline + 1;
  }
  return std::nullopt;
}

struct Case {
  const char* name;
  std::string text;
  std::string query;
  std::optional<Found> expected;
};

TEST(SearchLines, FirstMatchingLineByTheLoweringRule) {
  // The needle sits 70 characters into a line of 76 ASCII bytes.
  const std::string long_ascii = std::string(70, '-') + "Needle";
  const std::vector<Case> cases = {
      {"any case", "Alpha\nbeta GAMMA\n", "gamma", Found{2, "beta GAMMA", 5}},
      {"first of several lines", "x\ny\nfind\nz\nfind again\n", "FIND", Found{3, "find", 0}},
      {"empty lines count", "one\n\n\nfour", "four", Found{4, "four", 0}},
      {"carriage return before a line feed", "x\r\ny\r\n", "y", Found{2, "y", 0}},
      {"long line beyond one block", "ab\n" + long_ascii, "needle", Found{2, long_ascii, 70}},
      {"inside a Chinese line", "标题\n中文搜索测试", "搜索", Found{2, "中文搜索测试", 2}},
      {"dotted capital I gives i", "x\n\u0130stanbul", "i", Found{2, "\u0130stanbul", 0}},
      {"dotted capital I breaks i s", "\u0130stanbul", "is", std::nullopt},
      {"dotted capital I counts twice", "\u0130\u0130x", "x", Found{1, "\u0130\u0130x", 4}},
      {"Kelvin sign gives k", "a\n温度 300\u212A", "k", Found{2, "温度 300\u212A", 6}},
      {"final sigma", "ΟΔΟΣ", "οδοσ", std::nullopt},
      {"final sigma from the query", "ΟΔΟΣ", "ΟΔΟΣ", Found{1, "ΟΔΟΣ", 0}},
      {"medial sigma", "ΣΑ ΟΔΟΣ", "Σ", Found{1, "ΣΑ ΟΔΟΣ", 0}},
      {"capital sharp s", "STRAẞE", "ß", Found{1, "STRAẞE", 4}},
      {"no folding of sharp s", "Straße", "ss", std::nullopt},
      {"full-width letters", "ＡＢＣ", "ａｂｃ", Found{1, "ＡＢＣ", 0}},
      {"full-width is not ASCII", "ＡＢＣ", "abc", std::nullopt},
      {"no normalisation", "cafe\u0301", "café", std::nullopt},
      {"never across lines", "alpha\nbeta", "alpha\nbeta", std::nullopt},
      {"no line at all", "", "a", std::nullopt},
  };
  // Each table query is prepared as the search prepares it, and both implementations must give the
  // expected result.
  for (const auto& c : cases) {
    const std::string query = prepare(c.query);
    EXPECT_EQ(fast(c.text, query), c.expected) << c.name;
    EXPECT_EQ(plain(c.text, query), c.expected) << c.name;
  }
}

// Pieces of random text: ASCII in both cases, the characters whose lower case
// is unusual, combining marks, CJK, full-width forms and line ends.
const std::vector<std::string> kPieces = {
    "a",      "A",  "i",  "I",  "k",  "K",  "s",      "S",      "x",      "Q",      "0",
    " ",      ".",  "'",  "@",  "`",  "[",  "{",      "\u0130", "\u0131", "\u212A", "\u212B",
    "å",      "Σ",  "σ",  "ς",  "Α",  "α",  "Ο",      "ß",      "ẞ",      "\u0301", "\u0307",
    "\u0308", "é",  "É",  "中", "文", "搜", "索",     "。",     "，",     "Ａ",     "ａ",
    "Ｋ",     "ｋ", "한", "Д",  "д",  "ǅ",  "\u2126", "\n",     "\r\n",   "\r"};

std::string random_text(std::mt19937& random, std::size_t pieces) {
  std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
  std::string text;
  for (std::size_t i = 0; i < pieces; ++i) {
    text += kPieces[pick(random)];
  }
  return text;
}

// A run of whole characters from `text`: the query may begin or end inside a
// character's lower case (the "i" of a lowered U+0130, say).
std::string random_slice(std::mt19937& random, const std::string& text) {
  // Records the byte offset where each code point starts, plus the text's end as a sentinel for
  // the last one.
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
      starts.push_back(at);
    }
  }
  starts.push_back(text.size());
  // Only empty text leaves a single offset; it is returned as is and later skipped as an empty
  // query.
  if (starts.size() < 2) {
    return text;
  }
  // Picks a start code point and a length of 1 to 4 code points that stays inside the text: with 3
  // code points, from is 0 to 2, and from = 2 allows only length 1.
  std::uniform_int_distribution<std::size_t> first(0, starts.size() - 2);
  const std::size_t from = first(random);
  std::uniform_int_distribution<std::size_t> length(
      1, std::min<std::size_t>(4, starts.size() - 1 - from));
  return text.substr(starts[from], starts[from + length(random)] - starts[from]);
}

TEST(SearchLines, WholeTextScanAgreesWithTheRuleOnRandomText) {
  // A fixed seed makes each failing round reproducible by its printed number.
  std::mt19937 random(20240229);
  std::uniform_int_distribution<std::size_t> size(0, 120);
  std::uniform_int_distribution<int> kind(0, 2);
  int compared = 0;
  for (int round = 0; round < 4000; ++round) {
    // Some texts grow long so that matches fall well inside the scan's blocks.
    const std::size_t pieces = size(random) * (round % 4 == 0 ? 8 : 1);
    const std::string text = random_text(random, pieces);
    std::string typed;
    // A slice of the text as written, a slice of its lowered form (which may begin inside a
    // character's lowered form) or fresh pieces that often match nothing.
    switch (kind(random)) {
    case 0:
      typed = random_slice(random, text);
      break;
    case 1:
      typed = random_slice(random, base::to_lower(text));
      break;
    default:
      typed = random_text(random, 1 + round % 3);
      break;
    }
    const std::string query = prepare(typed);
    // Queries that trim to nothing are skipped.
    if (query.empty()) {
      continue;
    }
    ASSERT_EQ(fast(text, query), plain(text, query))
        << "round " << round << "\ntext: " << text << "\nquery: " << query;
    ++compared;
  }
  // Fewer than 3000 compared rounds would mean the skips have hollowed out the test.
  EXPECT_GT(compared, 3000);
}

} // namespace
} // namespace twe::transfer
