#include "core/library/data_address.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace twe::library {
namespace {

constexpr const char* kInvalidData = "图片数据无效";
// The Base64 length of 20 MiB plus a little slack; the decoded size is checked later.
constexpr std::size_t kMaxBase64Length = 27962030;

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Outside every 6-bit value, so one OR over a quantum tells whether any of it was bad.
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

// RFC 4648 with padding, strictly, in one pass: whole quanta, alphabet
// characters only, "=" only as the last one or two characters, and zero bits
// after the last byte. (The system's decoder is lax about all of these.)
base::Result<std::string> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) {
    return base::fail(kInvalidData);
  }
  const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  std::string bytes(text.size() / 4 * 3 - padding, '\0');
  const std::size_t whole = padding == 0 ? text.size() : text.size() - 4;
  std::uint32_t seen = 0; // every value ORed: kBad once any character was not in the alphabet
  char* out = bytes.data();
  for (std::size_t at = 0; at < whole; at += 4) {
    const std::uint32_t a = value_of(text[at]), b = value_of(text[at + 1]),
                        c = value_of(text[at + 2]), d = value_of(text[at + 3]);
    seen |= a | b | c | d;
    const std::uint32_t quantum = a << 18 | b << 12 | c << 6 | d;
    *out++ = static_cast<char>(quantum >> 16);
    *out++ = static_cast<char>(quantum >> 8);
    *out++ = static_cast<char>(quantum);
  }
  std::uint32_t stray_bits = 0; // bits after the last byte, which no byte takes
  if (padding != 0) {
    const std::uint32_t a = value_of(text[whole]), b = value_of(text[whole + 1]);
    const std::uint32_t c = padding == 1 ? value_of(text[whole + 2]) : 0;
    seen |= a | b | c;
    stray_bits = padding == 2 ? (b & 0x0f) : (c & 0x03);
    const std::uint32_t quantum = a << 18 | b << 12 | c << 6;
    *out++ = static_cast<char>(quantum >> 16);
    if (padding == 1) {
      *out++ = static_cast<char>(quantum >> 8);
    }
  }
  if ((seen & kBad) != 0 || stray_bits != 0) {
    return base::fail(kInvalidData);
  }
  return bytes;
}

} // namespace

base::Result<std::string> decode_data_address(std::string_view address) {
  const std::size_t comma = address.find(',');
  if (comma == std::string_view::npos) {
    return base::fail(kInvalidData);
  }
  const std::string_view header = address.substr(0, comma);
  const std::string_view text = address.substr(comma + 1);
  if (!header.starts_with("data:image/") || !header.ends_with(";base64") ||
      text.size() > kMaxBase64Length) {
    return base::fail("图片格式无效或超过 20MB");
  }
  return decode_base64(text);
}

} // namespace twe::library
