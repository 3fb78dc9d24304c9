/*
 * Makes random version-4 UUID text from kernel random bytes, and checks whether text has one of
 * the usual UUID layouts. is_uuid_text chooses a layout by length. The braced and "urn:uuid:"
 * forms reuse the hyphenated check on their inner 36 characters.
 */
#include "core/base/uuid.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <system_error>

namespace twe::base {
namespace {

void fill_random(unsigned char* out, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    // getrandom may return fewer bytes than asked, so the loop continues from `filled`. An
    // interrupted call is retried.
    const ssize_t got = getrandom(out + filled, size - filled, 0);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      // Without a random source no id can be made; this is an internal fault.
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    filled += static_cast<std::size_t>(got);
  }
}

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_hyphen_position(std::size_t i) {
  return i == 8 || i == 13 || i == 18 || i == 23;
}

bool is_simple(std::string_view text) {
  for (const char c : text) {
    if (!is_hex(c)) {
      return false;
    }
  }
  return text.size() == 32;
}

bool is_hyphenated(std::string_view text) {
  if (text.size() != 36) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_hyphen_position(i) ? text[i] != '-' : !is_hex(text[i])) {
      return false;
    }
  }
  return true;
}

} // namespace

std::string new_uuid() {
  std::array<unsigned char, 16> bytes;
  fill_random(bytes.data(), bytes.size());
  // Forces the version nibble to 4 and the variant's top two bits to 10: a byte 6 of 0xFF becomes
  // 0x4F, and a byte 8 of 0xFF becomes 0xBF.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);

  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 fall at text positions 8, 13, 18 and 23, the same
    // positions is_hyphen_position expects.
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      text += '-';
    }
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 0x0F];
  }
  return text;
}

bool is_uuid_text(std::string_view text) {
  switch (text.size()) {
  case 32:
    return is_simple(text);
  case 36:
    return is_hyphenated(text);
  case 38:
    // 38 is the hyphenated 36 characters plus the two braces.
    return text.front() == '{' && text.back() == '}' && is_hyphenated(text.substr(1, 36));
  case 45:
    return text.starts_with("urn:uuid:") && is_hyphenated(text.substr(9));
  default:
    return false;
  }
}

} // namespace twe::base
