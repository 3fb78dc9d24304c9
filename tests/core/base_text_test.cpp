/*
 * Tests the UTF-8 text helpers. utf8_lossy must replace each maximal ill-formed subpart with one
 * replacement character, and is_valid_utf8 must agree with it. White-space checks and trimming
 * must follow the Unicode White_Space property and leave stray bytes in place.
 */
#include "core/base/text.h"

#include <gtest/gtest.h>

#include <string>

namespace twe::base {
namespace {

const std::string R = "\xEF\xBF\xBD"; // U+FFFD

struct LossyCase {
  std::string bytes;
  std::string text;
};

class Utf8Lossy : public ::testing::TestWithParam<LossyCase> {};

TEST_P(Utf8Lossy, ReplacesEachMaximalSubpart) {
  const auto& c = GetParam();
  EXPECT_EQ(utf8_lossy(c.bytes), c.text);
  // Valid input is exactly the input that lossy conversion leaves unchanged, so each case checks
  // both functions at once.
  EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.text);
  // Whatever goes in, the lossy result must itself be valid.
  EXPECT_TRUE(is_valid_utf8(utf8_lossy(c.bytes)));
}

// Cases mix valid multi-byte text and an embedded NUL with ill-formed runs. The count of
// replacements shows how far each run reaches: for example, a sequence cut off at the end gives
// one, while bytes that cannot start any sequence give one each.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Lossy,
    ::testing::Values(LossyCase{"", ""}, LossyCase{"plain ascii\n", "plain ascii\n"},
                      LossyCase{"\xC3\xA9\xE7\xAC\x94\xE8\xAE\xB0\xF0\x9F\x98\x80",
                                "\xC3\xA9\xE7\xAC\x94\xE8\xAE\xB0\xF0\x9F\x98\x80"},
                      LossyCase{std::string("a\0b", 3), std::string("a\0b", 3)},
                      LossyCase{"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
                      // The example of the Unicode standard for maximal subparts.
                      LossyCase{"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                                "a" + R + R + R + "b" + R + "c" + R + R + "d"},
                      LossyCase{"\xC0\xAF", R + R}, LossyCase{"\xE0\x80\xAF", R + R + R},
                      LossyCase{"\xED\xA0\x80x", R + R + R + "x"},
                      LossyCase{"\xF4\x90\x80\x80", R + R + R + R}, LossyCase{"\xF5\x80", R + R},
                      LossyCase{"\xFF\xFE", R + R}, LossyCase{"ab\xF0\x9F\x98", "ab" + R},
                      LossyCase{"\xE7\xAC", R},
                      LossyCase{"\xE7\xAC"
                                "a\xC3",
                                R + "a" + R},
                      LossyCase{"\x80\xBF", R + R}));

TEST(WhiteSpace, FollowsTheUnicodeProperty) {
  for (const char32_t c :
       {U' ', U'\t', U'\n', U'\v', U'\f', U'\r', U'\u0085', U'\u00A0', U'\u1680', U'\u2000',
        U'\u200A', U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'}) {
    EXPECT_TRUE(is_white_space(c)) << static_cast<unsigned>(c);
  }
  // Zero-width and format characters such as U+200B and U+FEFF are not white space.
  for (const char32_t c : {U'a', U'\0', U'\u200B', U'\u180E', U'\uFEFF', U'\u2060'}) {
    EXPECT_FALSE(is_white_space(c)) << static_cast<unsigned>(c);
  }
}

TEST(TrimWhiteSpace, RemovesWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(trim_white_space("  a b  "), "a b");
  EXPECT_EQ(trim_white_space("\xE3\x80\x80\xC2\xA0\t\xE7\xAC\x94 \xE8\xAE\xB0\xE2\x80\xA8\n"),
            "\xE7\xAC\x94 \xE8\xAE\xB0");
  EXPECT_EQ(trim_white_space(" \xE3\x80\x80\r\n"), "");
  EXPECT_EQ(trim_white_space(""), "");
  EXPECT_EQ(trim_white_space("\xE2\x80\x8B"
                             "x"
                             "\xE2\x80\x8B"),
            "\xE2\x80\x8B"
            "x"
            "\xE2\x80\x8B");
  // Stray bytes next to white space are text and stay.
  EXPECT_EQ(trim_white_space(" \x80 x \xE3\x80 "), "\x80 x \xE3\x80");
  // Trimming never cuts into a multi-byte character that sits next to the spaces.
  EXPECT_EQ(trim_white_space(" \xF0\x9F\x98\x80 "), "\xF0\x9F\x98\x80");
}

} // namespace
} // namespace twe::base
