// The facts about lower-casing that the whole-text scan of the search relies
// on, checked over every code point with the ICU the program links.
#include "core/base/unicode_case.h"
#include "core/transfer/search/case_fold_scan.h"

#include <gtest/gtest.h>

#include <unicode/utf8.h>

#include <string>
#include <vector>

namespace twe::transfer {
namespace {

std::string encode(char32_t c) {
  char bytes[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(c));
  return std::string(bytes, static_cast<std::size_t>(length));
}

std::vector<char32_t> decode(const std::string& text) {
  std::vector<char32_t> code_points;
  for (int32_t at = 0; at < static_cast<int32_t>(text.size());) {
    UChar32 c;
    U8_NEXT(text.data(), at, static_cast<int32_t>(text.size()), c);
    code_points.push_back(static_cast<char32_t>(c));
  }
  return code_points;
}

bool is_surrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

TEST(SearchLowering, ExamplesOfTheFullMapping) {
  EXPECT_EQ(base::to_lower("Hello WORLD"), "hello world");
  EXPECT_EQ(base::to_lower("\u0130stanbul"), "i\u0307stanbul");
  EXPECT_EQ(base::to_lower("\u212A"), "k");
  EXPECT_EQ(base::to_lower("ΟΔΟΣ ΣΑ"), "οδος σα");
  EXPECT_EQ(base::to_lower("STRAẞE ＡＢＣ 中文"), "straße ａｂｃ 中文");
  EXPECT_EQ(base::to_lower(std::string("A\0B", 3)), std::string("a\0b", 3));
  // Ⱥ grows from two bytes to three when lowered.
  EXPECT_EQ(base::to_lower(std::string(40, 'x') + "\u023A\u023A"),
            std::string(40, 'x') + "\u2C65\u2C65");
}

// Each character lowers on its own, except the capital sigma, whose form
// depends on the letters around it; so its lowered form alone and after a
// cased letter cover every form it takes.
TEST(SearchLowering, EveryCodePointKeepsTheScansPromises) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (is_surrogate(c)) {
      continue;
    }
    const std::string alone = base::to_lower(encode(c));
    const std::string after_letter = base::to_lower("a" + encode(c)).substr(1);
    if (c != 0x3A3) {
      ASSERT_EQ(alone, after_letter) << std::hex << "U+" << static_cast<std::uint32_t>(c);
    }
    for (const std::string& image : {alone, after_letter}) {
      ASSERT_FALSE(image.empty());
      if (c < 0x80) {
        const char expected = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
        ASSERT_EQ(image, std::string(1, expected));
      }
      if (is_case_isolated(c)) {
        ASSERT_EQ(image, encode(c)) << std::hex << "U+" << static_cast<std::uint32_t>(c);
      }
      for (const char32_t x : decode(image)) {
        if (c >= 0x80 && x < 0x80) {
          ASSERT_TRUE(c == kCapitalIWithDot || c == kKelvinSign)
              << std::hex << "U+" << static_cast<std::uint32_t>(c);
        }
        if (is_case_isolated(x)) {
          ASSERT_EQ(x, c) << std::hex << "U+" << static_cast<std::uint32_t>(c);
        }
      }
    }
  }
  EXPECT_EQ(base::to_lower(encode(kCapitalIWithDot)), "i\u0307");
  EXPECT_EQ(base::to_lower(encode(kKelvinSign)), "k");
}

TEST(SearchLowering, CaseIsolatedCharacters) {
  for (const char32_t c : {U'中', U'。', U'，', U'あ', U'カ', U'한', U'！', U'\U00020000'}) {
    EXPECT_TRUE(is_case_isolated(c)) << static_cast<std::uint32_t>(c);
  }
  for (const char32_t c : {U'a', U'é', U'σ', U'Ａ', U'ａ', U'\u0307', U'д'}) {
    EXPECT_FALSE(is_case_isolated(c)) << static_cast<std::uint32_t>(c);
  }
}

} // namespace
} // namespace twe::transfer
