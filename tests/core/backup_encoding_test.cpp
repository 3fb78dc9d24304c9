/*
 * Tests the shared encoding helpers used by backups: Base64 encoding and decoding on known vectors
 * and on every byte value, the strictness of decoding, SHA-256 digests as lower-case hex, and
 * safe_relative's plain relative path rule.
 */
#include "core/base/base64.h"
#include "core/base/sha256.h"
#include "core/transfer/backup/safe_relative.h"

#include <gtest/gtest.h>

#include <string>

namespace twe {
namespace {

using namespace std::string_literals;

std::string encoded(std::string_view bytes) {
  // The fixed prefix shows that append_base64 appends to what is there.
  std::string out = "prefix:";
  base::append_base64(out, bytes);
  return out;
}

TEST(BackupEncoding, Base64RoundTripsTheStandardVectors) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xfb\xff\xbf", "+/+/"},
      {"\0\0\0\xff"s, "AAAA/w=="},
  };
  // Starts non-empty to show that decode_base64 replaces its output rather than appending.
  std::string decoded = "left over from before";
  for (const auto& [bytes, text] : vectors) {
    SCOPED_TRACE(text);
    EXPECT_EQ(encoded(bytes), "prefix:" + text);
    ASSERT_TRUE(base::decode_base64(text, decoded));
    EXPECT_EQ(decoded, bytes);
  }
  std::string all;
  // 7 is odd, so i × 7 modulo 256 takes each byte value three times over 768 bytes, 256 whole
  // quanta with no padding.
  for (int i = 0; i < 256 * 3; ++i) {
    all += static_cast<char>(i * 7);
  }
  std::string text;
  base::append_base64(text, all);
  ASSERT_TRUE(base::decode_base64(text, decoded));
  EXPECT_EQ(decoded, all);
}

TEST(BackupEncoding, Base64DecodingIsStrict) {
  const char* refused[] = {
      "Zg",       // no padding
      "Zg=",      // short padding
      "Zg===",    // too much padding
      "Z===",     // padding for more than two characters
      "Zh==",     // bits after the last byte
      "Zm9=",     // likewise with one "="
      "Zg==Zg==", // padding in the middle
      "Zm 9v",    // white space
      "Zm9v\n",   // line break
      "Zm9-",     // URL-safe alphabet
      "Zm9_",     // likewise
      "Zm\x80v",  // not ASCII
      "====",
  };
  std::string decoded;
  // Every text here must be refused.
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(base::decode_base64(text, decoded));
  }
}

TEST(BackupEncoding, Sha256GivesLowerCaseHex) {
  EXPECT_EQ(base::sha256_hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(base::sha256_hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // One million 'a' bytes.
  EXPECT_EQ(base::sha256_hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(BackupEncoding, SafeRelativeAcceptsOnlyPlainRelativePaths) {
  // "..." is a name, not ".."; leading dots, blanks and colons are allowed, and the answer equals
  // the text.
  for (const char* text : {"a", "Notebooks/Work/Plan/.note.json", "...", ".hidden/a", "a b/c:d"}) {
    SCOPED_TRACE(text);
    const auto result = transfer::safe_relative(text);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, text);
  }
  // Each of these has an empty piece, "." or "..", a backslash or a NUL byte, and all share one
  // message.
  const std::string refused[] = {"",   "/a", "a/",   "a//b", "./a",  "a/./b", "a/..",
                                 "..", ".",  "a\\b", "\\",   "a/b/", "a\0b"s};
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    const auto result = transfer::safe_relative(text);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "文件包含不安全的相对路径");
  }
}

} // namespace
} // namespace twe
