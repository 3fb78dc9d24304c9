#include "core/base/base64.h"

#include <openssl/evp.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace twe::base {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Outside every 6-bit value, so one OR over all of them tells whether any was bad.
constexpr std::uint32_t kBad = 0x100;

constexpr std::array<std::uint32_t, 256> alphabet_values() {
  std::array<std::uint32_t, 256> values{};
  values.fill(kBad);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint32_t>(i);
  }
  return values;
}
constexpr auto kValues = alphabet_values();

std::uint32_t value_of(char c) {
  return kValues[static_cast<unsigned char>(c)];
}

} // namespace

void append_base64(std::string& out, std::string_view bytes) {
  const std::size_t start = out.size();
  // EVP_EncodeBlock writes a final NUL after the text.
  out.resize(start + 4 * ((bytes.size() + 2) / 3) + 1);
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + start),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
  out.resize(start + static_cast<std::size_t>(length));
}

// One pass that checks and decodes together: measured about twice as fast as
// a strict check in front of EVP_DecodeBlock, which alone accepts white
// space, stray padding and non-zero trailing bits.
bool decode_base64(std::string_view text, std::string& out) {
  if (text.size() % 4 != 0) {
    return false;
  }
  const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  out.resize(text.size() / 4 * 3 - padding);
  const std::size_t whole = padding == 0 ? text.size() : text.size() - 4;
  std::uint32_t seen = 0; // every value ORed: kBad once any character was not in the alphabet
  char* to = out.data();
  for (std::size_t at = 0; at < whole; at += 4) {
    const std::uint32_t a = value_of(text[at]), b = value_of(text[at + 1]),
                        c = value_of(text[at + 2]), d = value_of(text[at + 3]);
    seen |= a | b | c | d;
    const std::uint32_t quantum = a << 18 | b << 12 | c << 6 | d;
    *to++ = static_cast<char>(quantum >> 16);
    *to++ = static_cast<char>(quantum >> 8);
    *to++ = static_cast<char>(quantum);
  }
  std::uint32_t stray_bits = 0; // bits after the last byte, which no byte takes
  if (padding != 0) {
    const std::uint32_t a = value_of(text[whole]), b = value_of(text[whole + 1]);
    const std::uint32_t c = padding == 1 ? value_of(text[whole + 2]) : 0;
    seen |= a | b | c;
    stray_bits = padding == 2 ? (b & 0x0f) : (c & 0x03);
    const std::uint32_t quantum = a << 18 | b << 12 | c << 6;
    *to++ = static_cast<char>(quantum >> 16);
    if (padding == 1) {
      *to++ = static_cast<char>(quantum >> 8);
    }
  }
  return (seen & kBad) == 0 && stray_bits == 0;
}

} // namespace twe::base
