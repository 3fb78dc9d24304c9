/*
 * Exercises import_images, which finds local images in a Markdown text, copies each referenced
 * file into the package's assets folder under a fresh UUID name with the original extension, and
 * returns the text with those image elements rewritten to point at the copies. The fixture creates
 * a chosen folder holding note.md and an empty package folder, and counts copies by listing the
 * assets folder. A byte total in the fixture accumulates across calls. Tests cover sharing one
 * copy within a call, images left alone, percent decoding, paths leaving the chosen folder,
 * special files, failure order and the byte budget.
 */
#include "core/transfer/markdown/image_localisation.h"

#include "tests/core/library_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace twe::transfer {
namespace {

using namespace std::string_literals;

namespace fs = std::filesystem;

// A lowercase version-4 UUID: the third group starts with 4 and the fourth with 8, 9, a or b, so
// any other name shape fails the match.
const std::string uuid_pattern =
    "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}";

// The asset references written into a text, in order.
std::vector<std::string> asset_references(const std::string& text) {
  // The extension part runs from a dot to the next ")", which closes every rewritten element, so
  // one match is one reference.
  const std::regex reference("assets/" + uuid_pattern + "\\.[^)]*");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), reference);
       it != std::sregex_iterator(); ++it) {
    found.push_back(it->str());
  }
  return found;
}

// The Markdown file lies in `source`, which is also the chosen folder.
class ImportImages : public test::TempHomeTest {
protected:
  void SetUp() override {
    fs::create_directories(source());
    fs::create_directories(package());
  }

  fs::path source() const { return home_.path() / "chosen"; }
  fs::path package() const { return home_.path() / "package"; }

  // Imports as if the text were note.md in the chosen folder, which is also the boundary images
  // may not leave.
  base::Result<std::string> import(std::string_view markdown) {
    return import_images(markdown, source() / "note.md", source(), package(), total_);
  }

  // Sorted names in package/assets, or an empty list when the folder was never created; its size
  // is how tests count copies.
  std::vector<std::string> assets() const {
    std::vector<std::string> names;
    if (fs::exists(package() / "assets")) {
      for (const auto& entry : fs::directory_iterator(package() / "assets")) {
        names.push_back(entry.path().filename().string());
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::uint64_t total_ = 0;
};

// ./pics/a.png and pics/a.png name the same file, so all three elements get the same reference and
// one copy, while the quote marker and the surrounding text are kept byte for byte.
TEST_F(ImportImages, OneCopyPerSourceFileAndIdenticalReferences) {
  test::write_bytes(source() / "pics/a.png", "PNGDATA");
  const auto result = import(
      "# Note\n\n![one](./pics/a.png) text ![two](pics/a.png)\n\n> ![three](./pics/a.png)\n");
  ASSERT_TRUE(result) << result.error().text();
  const auto references = asset_references(*result);
  ASSERT_EQ(references.size(), 3u);
  EXPECT_EQ(references[0], references[1]);
  EXPECT_EQ(references[0], references[2]);
  EXPECT_TRUE(std::regex_match(references[0], std::regex("assets/" + uuid_pattern + "\\.png")));
  EXPECT_EQ(*result, "# Note\n\n![one](" + references[0] + ") text ![two](" + references[0] +
                         ")\n\n> ![three](" + references[0] + ")\n");
  EXPECT_EQ(assets().size(), 1u);
  EXPECT_EQ(test::read_bytes(package() / references[0]), "PNGDATA");
  // 7 bytes for the single copy of "PNGDATA", not 21: a reused copy is not counted again.
  EXPECT_EQ(total_, 7u);
}

TEST_F(ImportImages, TwoCallsMakeTwoCopies) {
  test::write_bytes(source() / "a.png", "A");
  const auto first = import("![a](a.png)");
  const auto second = import("![a](a.png)");
  ASSERT_TRUE(first && second);
  // Each call draws new UUID names, so the same input yields different texts and a second copy,
  // and the total grows to 2.
  EXPECT_NE(*first, *second);
  EXPECT_EQ(assets().size(), 2u);
  EXPECT_EQ(total_, 2u);
}

// Web and data addresses are left as written, and images inside code, maths and HTML attributes
// are not images at all, so their missing files are never looked up and no assets folder is made.
TEST_F(ImportImages, LeavesWebInlineAndCodeImagesAsTheyAre) {
  const std::string text =
      "![w](https://example.invalid/a.png) ![h](http://x/a.png) ![p](//cdn/a.png)\n"
      "![d](data:image/png;base64,AAAA)\n\n```\n![c](missing.png)\n```\n"
      "`![s](missing.png)` $![m](missing.png)$ <span title=\"![t](missing.png)\"></span>\n";
  const auto result = import(text);
  ASSERT_TRUE(result) << result.error().text();
  EXPECT_EQ(*result, text);
  EXPECT_FALSE(fs::exists(package() / "assets"));
  EXPECT_EQ(total_, 0u);
}

TEST_F(ImportImages, RewritesElementsWithTheirRawAlternativeText) {
  test::write_bytes(source() / "a.png", "A");
  test::write_bytes(source() / "logo.svg", "S");
  const auto result = import("![**bold** `x`](a.png \"title\") ![a [b] c](<a.png>)\n"
                             "> quote ![two\n> lines](a.png)\n\n"
                             "![Logo][logo]\n\n[logo]: logo.svg\n");
  ASSERT_TRUE(result) << result.error().text();
  const auto references = asset_references(*result);
  ASSERT_EQ(references.size(), 4u);
  const std::string& a = references[0];
  const std::string& logo = references[3];
  EXPECT_TRUE(logo.ends_with(".svg"));
  // Only the destination part is replaced and any title is dropped; the raw alternative text,
  // Markdown and the quoted line break included, stays. The reference-style image becomes an
  // inline one while its definition line is kept.
  EXPECT_EQ(*result, "![**bold** `x`](" + a + ") ![a [b](" + a + ")\n> quote ![two\n> lines](" + a +
                         ")\n\n![Logo](" + logo + ")\n\n[logo]: logo.svg\n");
}

// The inner image lies inside the outer element's range, so only one reference survives, pointing
// at the copy of out.png, yet both files are copied, giving two assets.
TEST_F(ImportImages, ImageInsideAnotherImagesTextGoesWithTheOuterReplacement) {
  test::write_bytes(source() / "in.png", "I");
  test::write_bytes(source() / "out.png", "O");
  const auto result = import("x ![![in](in.png)](out.png) y");
  ASSERT_TRUE(result) << result.error().text();
  const auto references = asset_references(*result);
  ASSERT_EQ(references.size(), 1u);
  EXPECT_EQ(*result, "x ![![in](" + references[0] + ") y");
  EXPECT_EQ(test::read_bytes(package() / references[0]), "O");
  EXPECT_EQ(assets().size(), 2u);
}

// A file without an extension gets .bin, the case of an extension is kept, and %20 is decoded to
// find the file named with a space.
TEST_F(ImportImages, ExtensionIsKeptOrBecomesBin) {
  test::write_bytes(source() / "noext", "N");
  test::write_bytes(source() / "Photo.JPG", "J");
  test::write_bytes(source() / "my pic.png", "M");
  const auto result = import("![n](noext) ![j](Photo.JPG) ![m](my%20pic.png)");
  ASSERT_TRUE(result) << result.error().text();
  const auto references = asset_references(*result);
  ASSERT_EQ(references.size(), 3u);
  EXPECT_TRUE(references[0].ends_with(".bin"));
  EXPECT_TRUE(references[1].ends_with(".JPG"));
  EXPECT_EQ(test::read_bytes(package() / references[2]), "M");
}

TEST_F(ImportImages, PercentDecoding) {
  // A % with nothing after it is taken literally and finds the file 100%, while a % followed by
  // non-hex characters below is an encoding error.
  test::write_bytes(source() / "100%", "P");
  const auto literal = import("![p](100%)");
  ASSERT_TRUE(literal) << literal.error().text();
  EXPECT_EQ(asset_references(*literal).size(), 1u);

  struct Failure {
    const char* markdown;
    const char* message;
  };
  // Messages quote the destination as written, still percent-encoded. A decoded colon, from %3A,
  // is refused with the same message as an upper-case HTTP address or a file URL.
  const Failure failures[] = {
      {"![x](a%zz.png)", "图片路径编码错误"},
      {"![x](a%4+.png)", "图片路径编码错误"},
      {"![x](a%FF.png)", "图片路径不是 UTF-8"},
      // "%+4" is a byte like "%04": the path decodes, and there is no such file.
      {"![x](a%+4.png)", "图片不存在：a%+4.png"},
      {"![x](HTTP://example.invalid/a.png)", "不支持的图片地址"},
      {"![x](file:///etc/hosts)", "不支持的图片地址"},
      {"![x](a%3Ab.png)", "不支持的图片地址"},
      {"![x](missing%20one.png)", "图片不存在：missing%20one.png"},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.markdown);
    const auto result = import(failure.markdown);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), failure.message);
  }
}

// A parent escape, an absolute path, a sibling folder whose name merely begins like the chosen
// one, a link leading outside, and the folder sub itself, also reached through "..", all fail with
// the same message followed by the destination. A link staying inside and a path that leaves and
// re-enters sub resolve to one file, so they share one copy.
TEST_F(ImportImages, ImagesOutsideTheChosenFolder) {
  test::write_bytes(home_.path() / "outside.png", "O");
  test::write_bytes(home_.path() / "chosen2/near.png", "N");
  test::write_bytes(source() / "sub/in.png", "I");
  fs::create_symlink(home_.path() / "outside.png", source() / "link.png");
  fs::create_symlink(source() / "sub/in.png", source() / "inner-link.png");
  const std::string absolute = (home_.path() / "outside.png").string();
  const std::string near = (home_.path() / "chosen2/near.png").string();

  for (const std::string& destination :
       {std::string("../outside.png"), absolute, near, std::string("link.png"), std::string("sub"),
        std::string("sub/../sub/")}) {
    SCOPED_TRACE(destination);
    const auto result = import("![x](" + destination + ")");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "图片超出所选目录：" + destination);
  }
  const auto inside = import("![x](inner-link.png) ![y](sub/../sub/in.png)");
  ASSERT_TRUE(inside) << inside.error().text();
  const auto references = asset_references(*inside);
  ASSERT_EQ(references.size(), 2u);
  EXPECT_EQ(references[0], references[1]);
  EXPECT_EQ(assets().size(), 1u);
}

TEST_F(ImportImages, SpecialFilesAreRefused) {
  // A FIFO gets the same refusal that copy_tree gives special files.
  ASSERT_EQ(::mkfifo((source() / "pipe.png").c_str(), 0600), 0);
  const auto result = import("![p](pipe.png)");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text(), "不支持符号链接或特殊文件");
}

// Images are handled in text order and the call stops at b.png, so ../c.png is never checked,
// while a.png's copy and its byte are not rolled back.
TEST_F(ImportImages, FirstFailureEndsTheCallAndEarlierCopiesStay) {
  test::write_bytes(source() / "a.png", "A");
  const auto result = import("![a](a.png)\n\n![b](b.png)\n\n![c](../c.png)");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text(), "图片不存在：b.png");
  EXPECT_EQ(assets().size(), 1u);
  EXPECT_EQ(total_, 1u);
}

TEST_F(ImportImages, RunningTotalMayNotExceedTheBudget) {
  test::write_bytes(source() / "ten.png", "0123456789");
  total_ = byte_budget - 10;
  // 10 bytes of room fit the 10-byte file: the total may reach byte_budget exactly.
  const auto exact = import("![t](ten.png)");
  ASSERT_TRUE(exact) << exact.error().text();
  EXPECT_EQ(total_, byte_budget);

  // A 200 MB image after 100 MB of Markdown: refused before anything is read.
  const fs::path big = source() / "big.png";
  test::write_bytes(big, "");
  // truncate gives the file a 200 MB size without writing data; 100 MB already counted plus this
  // exceeds byte_budget, and the only asset is still the earlier copy.
  ASSERT_EQ(::truncate(big.c_str(), 200ll * 1024 * 1024), 0);
  total_ = 100ull * 1024 * 1024;
  const auto over = import("![b](big.png)");
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().text(), "单次操作最多支持 256 MB");
  EXPECT_EQ(assets().size(), 1u);
}

TEST_F(ImportImages, ImageWhosePositionCannotBeEstablishedIsAnError) {
  test::write_bytes(source() / "x.png", "X");
  // The parser replaces the NUL byte, so this paragraph cannot be matched
  // against the text; a web image beside it needs no position.
  const std::string text = "a\0b ![w](https://example.invalid/w.png)\n\nc ![x](x.png)\n"s;
  // Succeeds because the only image needing a range, x.png, is in the second paragraph, which is
  // still placed.
  const auto fine = import(text);
  ASSERT_TRUE(fine) << fine.error().text();
  EXPECT_EQ(asset_references(*fine).size(), 1u);

  // A local image in the paragraph that cannot be placed has no range to rewrite, so the call
  // fails and names its destination.
  const auto result = import("a\0b ![x](x.png)\n"s);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text(), "无法确定图片在文本中的位置：x.png");
}

// With the Markdown in notes, pic.png resolves to notes/pic.png, while the wider chosen folder
// stays the boundary.
TEST_F(ImportImages, RelativePathsStartAtTheMarkdownFilesFolder) {
  test::write_bytes(source() / "notes/pic.png", "P");
  std::uint64_t total = 0;
  const auto result =
      import_images("![p](pic.png)", source() / "notes/page.md", source(), package(), total);
  ASSERT_TRUE(result) << result.error().text();
  EXPECT_EQ(asset_references(*result).size(), 1u);
}

} // namespace
} // namespace twe::transfer
