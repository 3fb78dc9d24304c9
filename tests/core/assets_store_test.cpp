/*
 * Tests the store_note_asset command end to end through the test bridge, into the assets directory
 * of the note "Work/Plan". A local file keeps its own name and bytes once its content is a
 * supported image; a data address is decoded and named "image" with the extension its content
 * gives. Taken names count up, refusals leave assets empty, and the 20 MiB cap holds for files and
 * data addresses alike.
 */
#include "core/base/base64.h"
#include "core/library/note_assets.h"
#include "tests/core/fake_platform.h"
#include "tests/core/library_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace twe::shell {
namespace {

// The Base64 text of bytes, for building data addresses.
std::string base64(std::string_view bytes) {
  std::string text;
  base::append_base64(text, bytes);
  return text;
}

namespace fs = std::filesystem;
using namespace std::string_literals;
using nlohmann::json;
using test::read_bytes;
using test::write_bytes;

const std::string kPng = "\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR pixels"s;
constexpr std::size_t kLimit = 20971520;

class AssetsStore : public test::LibraryTest {
protected:
  // Each test starts with the note "Work/Plan" holding "# Plan\n"; package_ is its package
  // directory.
  void SetUp() override { package_ = make_note("Work/Plan", "# Plan\n"); }

  // Stores through the command; the answer or the error text.
  std::string store(const std::string& source, const std::string& note = "Work/Plan") {
    const auto response =
        bridge_.call("store_note_asset", {{"notePath", note}, {"sourcePath", source}});
    return response ? json::parse(*response).get<std::string>() : response.error();
  }

  fs::path source(const std::string& name, const std::string& bytes) {
    // Sources lie outside the notebooks root, under the home's "sources" directory.
    const fs::path path = home_.path() / "sources" / name;
    write_bytes(path, bytes);
    return path;
  }

  std::vector<std::string> assets() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(package_ / "assets")) {
      names.push_back(entry.path().filename().string());
    }
    // Sorted so comparisons do not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path package_;
  test::Bridge bridge_;
};

TEST_F(AssetsStore, AFileKeepsItsNameAndAPasteTwiceCountsUp) {
  const fs::path photo = source("photo.png", kPng);
  EXPECT_EQ(store(photo.string()), "assets/photo.png");
  // Storing the same file again counts up instead of overwriting.
  EXPECT_EQ(store(photo.string()), "assets/photo (2).png");
  EXPECT_EQ(read_bytes(package_ / "assets" / "photo.png"), kPng);
  EXPECT_EQ(read_bytes(package_ / "assets" / "photo (2).png"), kPng);
  // The package was repaired on the way.
  EXPECT_TRUE(fs::is_directory(package_ / "versions"));
  EXPECT_TRUE(fs::exists(package_ / ".note.json"));

  // The content decides, the name is kept with its letter case and blanks.
  EXPECT_EQ(store(source("picture.jpeg", kPng).string()), "assets/picture.jpeg");
  EXPECT_EQ(store(source("My Shot (1).PNG", kPng).string()), "assets/My Shot (1).PNG");
  const std::string svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
  EXPECT_EQ(store(source("drawing.svg", svg).string()), "assets/drawing.svg");
  EXPECT_EQ(read_bytes(package_ / "assets" / "drawing.svg"), svg);
}

TEST_F(AssetsStore, ASourcePathWithSurroundingBlanksIsFound) {
  const fs::path photo = source("blank.gif", "GIF89a....");
  // Blanks on both sides, including a tab, a line break and U+3000, are trimmed before the path is
  // looked up.
  EXPECT_EQ(store(" \t" + photo.string() + "\n\u3000"), "assets/blank.gif");
}

TEST_F(AssetsStore, ADataAddressIsNamedByItsContent) {
  // The declared media type is ignored: a PNG declared as jpeg is stored as image.png.
  EXPECT_EQ(store("data:image/jpeg;base64," + base64(kPng)), "assets/image.png");
  EXPECT_EQ(store("  data:image/png;base64," + base64(kPng) + "  "), "assets/image (2).png");
  EXPECT_EQ(store("data:image/webp;base64," + base64("RIFF\0\0\0\0WEBPVP8 "s)),
            "assets/image.webp");
  EXPECT_EQ(read_bytes(package_ / "assets" / "image.png"), kPng);
  EXPECT_EQ(read_bytes(package_ / "assets" / "image.webp"), "RIFF\0\0\0\0WEBPVP8 "s);
}

// Upper-case "HTTP:" and "Data:" are not treated as addresses, so they and the empty source fall
// to the file lookup; a directory counts as a missing file; an empty payload decodes to no bytes
// and fails the kind test.
TEST_F(AssetsStore, RefusalsStoreNothing) {
  const fs::path text_png = source("notes.png", "just text");
  const fs::path div_svg = source("div.svg", "<div><svg/></div>");
  fs::create_directories(home_.path() / "sources" / "folder.png");
  const struct {
    std::string source;
    const char* message;
  } cases[] = {
      {text_png.string(), "不是支持的图片文件"},
      {div_svg.string(), "不是支持的图片文件"},
      {(home_.path() / "sources" / "missing.png").string(), "图片源文件不存在"},
      {(home_.path() / "sources" / "folder.png").string(), "图片源文件不存在"},
      {"HTTP://127.0.0.1/image.png", "图片源文件不存在"},
      {"Data:image/png;base64," + base64(kPng), "图片源文件不存在"},
      {"", "图片源文件不存在"},
      {"data:image/png;base64", "图片数据无效"},
      {"data:image/png;base64,***=", "图片数据无效"},
      {"data:image/png," + base64(kPng), "图片格式无效或超过 20MB"},
      {"data:image/png;base64,", "不是支持的图片文件"},
      {"data:image/png;base64," + base64("plain"), "不是支持的图片文件"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store(c.source), c.message) << c.source.substr(0, 80);
  }
  EXPECT_TRUE(assets().empty());
}

// Exactly kLimit bytes are accepted and one more is refused, both as a file and as a data address.
TEST_F(AssetsStore, TwentyMebibytesAtMost) {
  std::string image = kPng;
  image.resize(kLimit, 'x');
  EXPECT_EQ(store(source("full.png", image).string()), "assets/full.png");
  EXPECT_EQ(fs::file_size(package_ / "assets" / "full.png"), kLimit);

  image.push_back('x');
  EXPECT_EQ(store(source("over.png", image).string()), "图片不能超过 20MB");
  // A data address short enough to pass its length test may still decode to one byte too many.
  EXPECT_EQ(store("data:image/png;base64," + base64(image)), "图片不能超过 20MB");
  // The kind is tested first.
  EXPECT_EQ(store("data:image/png;base64," + base64(std::string(kLimit + 1, 'x'))),
            "不是支持的图片文件");
  EXPECT_EQ(assets(), std::vector<std::string>{"full.png"});
}

// A missing note, a notebook without a package and a path with ".." are all refused, and none of
// them creates a directory.
TEST_F(AssetsStore, TheNoteMustBeAPackage) {
  const fs::path photo = source("photo.png", kPng);
  make_notebook("Work/Empty");
  EXPECT_EQ(store(photo.string(), "Work/Missing"), "笔记不存在或已移到回收站");
  EXPECT_EQ(store(photo.string(), "Work/Empty"), "笔记不存在或已移到回收站");
  EXPECT_EQ(store(photo.string(), "Work/../Plan"), "无效的笔记库相对路径");
  EXPECT_FALSE(fs::exists(root() / "Work" / "Missing"));
  EXPECT_FALSE(fs::exists(root() / "Work" / "Empty" / "assets"));
}

TEST_F(AssetsStore, AFileNameThatIsNotUtf8BecomesImage) {
  const fs::path odd = source("shot\xff.png", kPng);
  // Called directly with the native bytes; a name that is not UTF-8 gives "image" with no
  // extension.
  EXPECT_EQ(library::store_note_asset("Work/Plan", odd.native()), "assets/image");
  EXPECT_EQ(read_bytes(package_ / "assets" / "image"), kPng);
}

} // namespace
} // namespace twe::shell
