#include "core/base/text.h"

#include <unicode/uchar.h>

#include <cstddef>

namespace twe::base {
namespace {

// One step through UTF-8: a well-formed sequence with its code point, or the
// length of the maximal ill-formed subpart that starts here (at least 1).
struct Sequence {
  std::size_t length;
  bool valid;
  char32_t code_point;
};

Sequence read_sequence(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) {
    return {1, true, lead};
  }
  std::size_t trailing;
  char32_t code_point;
  // The range of the second byte is narrower after some lead bytes; that is
  // what rules out overlong forms, surrogates and values above U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trailing = 1;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trailing = 2;
    code_point = lead & 0x0F;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trailing = 3;
    code_point = lead & 0x07;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return {1, false, 0};
  }
  for (std::size_t k = 1; k <= trailing; ++k) {
    if (at + k >= bytes.size()) {
      return {k, false, 0};
    }
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if (next < low || next > high) {
      return {k, false, 0};
    }
    code_point = (code_point << 6) | (next & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return {trailing + 1, true, code_point};
}

bool is_ascii(char c) {
  return static_cast<unsigned char>(c) < 0x80;
}

} // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (is_ascii(bytes[at])) {
      ++at;
      continue;
    }
    const Sequence sequence = read_sequence(bytes, at);
    if (!sequence.valid) {
      return false;
    }
    at += sequence.length;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  static constexpr std::string_view replacement = "\xEF\xBF\xBD";
  std::string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const Sequence sequence = read_sequence(bytes, at);
    if (sequence.valid) {
      text.append(bytes.substr(at, sequence.length));
    } else {
      text.append(replacement);
    }
    at += sequence.length;
  }
  return text;
}

bool is_white_space(char32_t code_point) {
  return u_isUWhiteSpace(static_cast<UChar32>(code_point)) != 0;
}

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    const Sequence first = read_sequence(text, 0);
    if (!first.valid || !is_white_space(first.code_point)) {
      break;
    }
    text.remove_prefix(first.length);
  }
  while (!text.empty()) {
    // Step back over continuation bytes to where the last sequence starts.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
      --start;
    }
    const Sequence last = read_sequence(text, start);
    if (!last.valid || start + last.length != text.size() || !is_white_space(last.code_point)) {
      break;
    }
    text.remove_suffix(last.length);
  }
  return text;
}

} // namespace twe::base
