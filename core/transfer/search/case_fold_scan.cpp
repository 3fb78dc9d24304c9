#include "core/transfer/search/case_fold_scan.h"

#include <algorithm>
#include <cstring>

// Why the scan never misses a matching line. Lowering without language rules
// maps each character on its own (only U+03A3 looks at its neighbours, and
// becomes a Greek sigma either way), so a lowered line is the lowered forms of
// its characters in a row. In a line without U+0130 and U+212A, an ASCII
// character of the lowered line can only be the whole lowered form of an ASCII
// character (the same one, or the same letter in the other case), and a case
// isolated character only that of itself. So wherever the lowered line holds
// the anchor, the line itself holds it, with ASCII letters in either case, and
// the scan finds it. Lines with U+0130 or U+212A are candidates whenever the
// anchor holds ASCII; without an anchor every line is. Every candidate then
// gets the exact test, so the scan saves work but never changes an answer. The
// tests check these facts about lowering over every code point.

namespace twe::transfer {
namespace {

constexpr std::size_t kLanes = 16;
using Lanes = std::uint8_t __attribute__((vector_size(kLanes)));

Lanes load(const std::uint8_t* at) {
  Lanes lanes;
  std::memcpy(&lanes, at, sizeof lanes);
  return lanes;
}

template <class Mask> bool any_lane(const Mask& mask) {
  std::uint64_t words[kLanes / 8];
  std::memcpy(words, &mask, sizeof words);
  std::uint64_t any = 0;
  for (const std::uint64_t word : words) {
    any |= word;
  }
  return any != 0;
}

bool is_ascii_letter(unsigned char byte) {
  return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
}

// The UTF-8 length of the character that begins with `lead`.
std::size_t sequence_length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

char32_t decode(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) {
    return lead;
  }
  char32_t c = lead & (0x7F >> sequence.size());
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    c = (c << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  }
  return c;
}

// The longest run (in bytes) of the query's characters that are ASCII or case
// isolated. The query is well-formed UTF-8.
std::string_view longest_anchor(std::string_view query) {
  std::string_view best;
  std::size_t run = 0;
  for (std::size_t at = 0; at < query.size();) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(query[at]));
    if (length > 1 && !is_case_isolated(decode(query.substr(at, length)))) {
      run = at + length;
    } else if (at + length - run > best.size()) {
      best = query.substr(run, at + length - run);
    }
    at += length;
  }
  return best;
}

} // namespace

bool is_case_isolated(char32_t c) {
  return (c >= 0x3000 && c <= 0x30FF) || // CJK punctuation, hiragana, katakana
         (c >= 0x3400 && c <= 0x4DBF) || // CJK extension A
         (c >= 0x4E00 && c <= 0x9FFF) || // CJK unified ideographs
         (c >= 0xAC00 && c <= 0xD7A3) || // Hangul syllables
         (c >= 0xFF01 && c <= 0xFF20) || // full-width punctuation and digits
         (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65) ||
         (c >= 0x20000 && c <= 0x3134F); // CJK extensions B to G
}

CaseFoldScan::CaseFoldScan(std::string_view lowered_query)
    : anchor_(longest_anchor(lowered_query)) {
  for (const char byte : anchor_) {
    const auto value = static_cast<unsigned char>(byte);
    fold_.push_back(is_ascii_letter(value) ? 0x20 : 0);
    hazards_ = hazards_ || value < 0x80;
  }
}

bool CaseFoldScan::holds_anchor(const std::uint8_t* bytes, std::size_t size, std::size_t at) const {
  if (size - at < anchor_.size()) {
    return false;
  }
  for (std::size_t i = 0; i < anchor_.size(); ++i) {
    if ((bytes[at + i] | static_cast<std::uint8_t>(fold_[i])) !=
        static_cast<std::uint8_t>(anchor_[i])) {
      return false;
    }
  }
  return true;
}

bool CaseFoldScan::holds_candidate(const std::uint8_t* bytes, std::size_t size,
                                   std::size_t at) const {
  if (holds_anchor(bytes, size, at)) {
    return true;
  }
  // U+0130 is C4 B0 and U+212A is E2 84 AA in UTF-8.
  const std::size_t left = size - at;
  return hazards_ &&
         ((left >= 2 && bytes[at] == 0xC4 && bytes[at + 1] == 0xB0) ||
          (left >= 3 && bytes[at] == 0xE2 && bytes[at + 1] == 0x84 && bytes[at + 2] == 0xAA));
}

std::size_t CaseFoldScan::next(std::string_view text, std::size_t from) const {
  if (anchor_.empty()) {
    return from < text.size() ? from : std::string_view::npos;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t size = text.size();
  // A block tests kLanes positions by the anchor's first and last bytes and by
  // the first and last bytes of the two hazards, then looks closer at the
  // positions where those agree.
  const std::size_t last = anchor_.size() - 1;
  const std::size_t reach = kLanes + std::max<std::size_t>(last, 2);
  const auto first_byte = static_cast<std::uint8_t>(anchor_[0]);
  const auto first_fold = static_cast<std::uint8_t>(fold_[0]);
  const auto last_byte = static_cast<std::uint8_t>(anchor_[last]);
  const auto last_fold = static_cast<std::uint8_t>(fold_[last]);
  std::size_t at = from;
  for (; at < size && size - at >= reach; at += kLanes) {
    const Lanes head = load(bytes + at);
    auto hits =
        ((head | first_fold) == first_byte) & ((load(bytes + at + last) | last_fold) == last_byte);
    if (hazards_) {
      hits |= ((head == 0xC4) & (load(bytes + at + 1) == 0xB0)) |
              ((head == 0xE2) & (load(bytes + at + 2) == 0xAA));
    }
    if (any_lane(hits)) {
      for (std::size_t lane = 0; lane < kLanes; ++lane) {
        if (hits[lane] && holds_candidate(bytes, size, at + lane)) {
          return at + lane;
        }
      }
    }
  }
  for (; at < size; ++at) {
    if (holds_candidate(bytes, size, at)) {
      return at;
    }
  }
  return std::string_view::npos;
}

} // namespace twe::transfer
