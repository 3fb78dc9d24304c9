/*
 * Tests three asset helpers on their own: image_extension names an image kind from its first
 * bytes, decode_data_address decodes Base64 image data addresses, and unique_destination picks a
 * free name in a directory. Table cases pair each input with the expected extension or error text.
 * Both decoding tests tell header faults from payload faults by their two different messages.
 */
#include "core/library/data_address.h"
#include "core/library/image_kind.h"
#include "core/library/note_assets.h"
#include "tests/core/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace twe::library {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr const char* kNotImage = "不是支持的图片文件";

// Each signature must be whole: one byte short is refused, and RIFF needs "WEBP" at offset 8. SVG
// allows leading white space, including U+3000, and an XML declaration and comments, but is case
// sensitive and must be valid UTF-8.
TEST(AssetsImageKind, RecognisedFromTheFirstBytesInOrder) {
  const struct {
    std::string bytes;
    const char* extension; // null: refused
  } cases[] = {
      {"\x89PNG\r\n\x1a\n"s, "png"},
      {"\x89PNG\r\n\x1a"s, nullptr},
      {"\xff\xd8\xff\xe0rest"s, "jpg"},
      {"\xff\xd8"s, nullptr},
      {"GIF87a", "gif"},
      {"GIF89a...", "gif"},
      {"GIF88a", nullptr},
      {"RIFF\0\0\0\0WEBP"s, "webp"},
      {"RIFF\0\0\0\0WEB"s, nullptr},
      {"RIFF\0\0\0\0WAVE"s, nullptr},
      {"BM", "bmp"},
      {"BMP spelled out", "bmp"},
      // The first matching test decides: a "BM" file that reads as SVG text is a BMP.
      {"BM<svg/>", "bmp"},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "svg"},
      {" \n\t\u3000<svg/>", "svg"},
      {"<?xml version=\"1.0\"?>\n<!-- c -->\n<svg/>", "svg"},
      {"  <?xml version=\"1.0\"?><svg/>", "svg"},
      {"<?xml version=\"1.0\"?><html/>", nullptr},
      {"<html><svg/></html>", nullptr},
      {"<SVG/>", nullptr},
      {"<svg/>\xff"s, nullptr},
      {"", nullptr},
      {"plain text", nullptr},
  };
  for (const auto& c : cases) {
    const auto extension = image_extension(c.bytes);
    if (c.extension) {
      EXPECT_EQ(extension, c.extension) << c.bytes;
    } else {
      // The streamed message is built only when the assertion fails, that is when extension holds
      // a value, so dereferencing it there is valid.
      ASSERT_FALSE(extension) << c.bytes << " gave " << *extension;
      EXPECT_EQ(extension.error().text(), kNotImage);
    }
  }
}

TEST(AssetsDataAddress, DecodesStrictBase64Images) {
  // "aGVsbG8=" decodes to "hello"; an empty subtype, extra parameters and an empty payload are all
  // accepted.
  EXPECT_EQ(decode_data_address("data:image/png;base64,aGVsbG8="), "hello");
  EXPECT_EQ(decode_data_address("data:image/png;base64,aGVsbA=="), "hell");
  EXPECT_EQ(decode_data_address("data:image/;base64,aGVs"), "hel");
  EXPECT_EQ(decode_data_address("data:image/svg+xml;charset=utf-8;base64,"), "");
  // The standard alphabet's "+" and "/" are decoded.
  EXPECT_EQ(decode_data_address("data:image/png;base64,+/+/"), "\xfb\xff\xbf");
  // Only the first comma ends the header.
  EXPECT_EQ(decode_data_address("data:image/x;base64,a,b").error().text(), "图片数据无效");
}

// Header faults (no ";base64", a non-image or upper-case type, extra parameters after base64) get
// the format message; a missing comma or any Base64 fault gets the data message.
TEST(AssetsDataAddress, RefusesOtherAddressesAndBadBase64) {
  const struct {
    std::string address;
    const char* message;
  } cases[] = {
      {"data:image/png;base64", "图片数据无效"},
      {"data:image/png,aGVsbG8=", "图片格式无效或超过 20MB"},
      {"data:text/plain;base64,aGVsbG8=", "图片格式无效或超过 20MB"},
      {"data:IMAGE/png;base64,aGVsbG8=", "图片格式无效或超过 20MB"},
      {"data:image/png;base64;x,aGVsbG8=", "图片格式无效或超过 20MB"},
      {"data:image/png;BASE64,aGVsbG8=", "图片格式无效或超过 20MB"},
      {"data:image/png;base64,aGVsbG8", "图片数据无效"},
      {"data:image/png;base64,aGVsbG8==", "图片数据无效"},
      {"data:image/png;base64,aGVsbG9=", "图片数据无效"}, // bits after the last byte
      {"data:image/png;base64,aGVsbA=A", "图片数据无效"},
      {"data:image/png;base64,aGVs bG8=", "图片数据无效"},
      {"data:image/png;base64,aGVs\nbG8=", "图片数据无效"},
      {"data:image/png;base64,-_-_", "图片数据无效"},
      {"data:image/png;base64,====", "图片数据无效"},
      {"data:image/png;base64,a===", "图片数据无效"},
  };
  for (const auto& c : cases) {
    const auto bytes = decode_data_address(c.address);
    ASSERT_FALSE(bytes) << c.address;
    EXPECT_EQ(bytes.error().text(), c.message) << c.address;
  }
}

// 20971520 bytes take ceil(20971520 / 3) = 6990507 quanta, or 27962028 characters; the length test
// allows two more, up to 27962030.
TEST(AssetsDataAddress, TheLengthLimitIsCheckedBeforeDecoding) {
  // 27,962,030 characters pass the length test and fail as Base64 (not whole
  // quanta); one more is refused as too long.
  const std::string header = "data:image/png;base64,";
  EXPECT_EQ(decode_data_address(header + std::string(27962030, 'A')).error().text(),
            "图片数据无效");
  EXPECT_EQ(decode_data_address(header + std::string(27962031, 'A')).error().text(),
            "图片格式无效或超过 20MB");
  // 27962028 characters decode to 6990507 × 3 = 20971521 bytes, one over the cap, so the decoder
  // itself does not cap the decoded size.
  EXPECT_EQ(decode_data_address(header + std::string(27962028, 'A'))->size(), 20971521u);
}

class AssetsUniqueDestination : public test::TempHomeTest {
protected:
  // Writes a one-byte file of that name in the temporary home.
  fs::path touch(const std::string& name) {
    const fs::path path = home_.path() / name;
    std::ofstream(path).put('x');
    return path;
  }
};

// Free names are kept; a taken one counts up from 2, skipping names that also exist, so
// "photo.png" with (2) and (3) taken gives (4).
TEST_F(AssetsUniqueDestination, CountsUpFromTwoBeforeTheLastDot) {
  const fs::path dir = home_.path();
  EXPECT_EQ(unique_destination(dir, "photo.png"), dir / "photo.png");
  touch("photo.png");
  EXPECT_EQ(unique_destination(dir, "photo.png"), dir / "photo (2).png");
  touch("photo (2).png");
  touch("photo (3).png");
  EXPECT_EQ(unique_destination(dir, "photo.png"), dir / "photo (4).png");

  // The number goes before the last dot, but a leading dot is no split (".hidden"), and a trailing
  // dot stays after the number.
  const struct {
    const char* name;
    const char* second;
  } cases[] = {
      {"archive.tar.gz", "archive.tar (2).gz"}, {".hidden", ".hidden (2)"},
      {".hidden.png", ".hidden (2).png"},       {"noext", "noext (2)"},
      {"trailing.", "trailing (2)."},           {"Photo.PNG", "Photo (2).PNG"},
      {"图 片.jpeg", "图 片 (2).jpeg"},
  };
  for (const auto& c : cases) {
    touch(c.name);
    EXPECT_EQ(unique_destination(dir, c.name), dir / c.second) << c.name;
  }
  // ".." always exists and never splits.
  EXPECT_EQ(unique_destination(dir, ".."), dir / ".. (2)");
}

// A dangling link counts as free and a link to an existing file as taken, so existence is judged
// on the target.
TEST_F(AssetsUniqueDestination, ExistenceFollowsLinks) {
  const fs::path dir = home_.path();
  fs::create_symlink(dir / "nowhere.png", dir / "dangling.png");
  EXPECT_EQ(unique_destination(dir, "dangling.png"), dir / "dangling.png");
  touch("target.png");
  fs::create_symlink(dir / "target.png", dir / "link.png");
  EXPECT_EQ(unique_destination(dir, "link.png"), dir / "link (2).png");
}

} // namespace
} // namespace twe::library
