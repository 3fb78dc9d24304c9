#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace twe::transfer {

// The only characters outside ASCII whose lower case holds ASCII: U+0130
// (lowers to "i" and U+0307) and the Kelvin sign U+212A (lowers to "k").
inline constexpr char32_t kCapitalIWithDot = 0x130;
inline constexpr char32_t kKelvinSign = 0x212A;

// Whether `c` lowers to itself and occurs in no other character's lower case:
// CJK ideographs, kana, Hangul syllables, CJK and full-width punctuation.
bool is_case_isolated(char32_t c);

// Looks through a whole text at once for the lines that may contain a lowered
// query once they are lowered themselves. Every other line cannot, so only the
// lines it names need the exact test.
class CaseFoldScan {
public:
  explicit CaseFoldScan(std::string_view lowered_query);

  // The first position at or after `from` that lies on a line which may
  // contain the query, or npos when no such line follows.
  std::size_t next(std::string_view text, std::size_t from) const;

private:
  bool holds_anchor(const std::uint8_t* bytes, std::size_t size, std::size_t at) const;
  bool holds_candidate(const std::uint8_t* bytes, std::size_t size, std::size_t at) const;

  // The longest run of the query's characters that are each ASCII or case
  // isolated; empty when the query has none, and then every line is a candidate.
  std::string anchor_;
  // Per anchor byte: 0x20 where it is an ASCII letter, which matches either case.
  std::string fold_;
  // Whether the anchor holds ASCII, so that U+0130 and U+212A may produce it.
  bool hazards_ = false;
};

} // namespace twe::transfer
