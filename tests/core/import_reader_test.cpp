#include "core/transfer/import/import_reader.h"

#include "tests/core/library_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class ImportReaderTest : public test::TempHomeTest {
protected:
  // The list of `names` in the folder "chosen", written with `texts` where given.
  std::vector<ImportItem> files(const std::vector<std::string>& names,
                                const std::vector<std::string>& texts) {
    std::vector<ImportItem> list;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const fs::path file = home_.path() / "chosen" / names[i];
      if (i < texts.size()) {
        test::write_bytes(file, texts[i]);
      }
      list.push_back({file, home_.path() / "chosen"});
    }
    return list;
  }
};

// More files than the thread reads ahead, so that it waits for the caller,
// and every way a file can come out.
TEST_F(ImportReaderTest, GivesEveryFileInOrderAsReadingItWouldGive) {
  std::vector<std::string> names, texts;
  for (int i = 0; i < 40; ++i) {
    names.push_back(std::to_string(i) + ".md");
    texts.push_back("# " + std::to_string(i) + "\n\n![p](p" + std::to_string(i) + ".png)\n");
  }
  texts[5] = "plain text";
  texts[7] = "\xff\xfe";
  const auto list = files(names, texts);
  fs::remove(list[9].file);
  test::write_bytes(home_.path() / "chosen/p0.png", "PNG");

  ImportReader reader(list);
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    const ImportText read = reader.take(i);
    if (i == 7) {
      ASSERT_FALSE(read.text);
      EXPECT_EQ(read.text.error().text(), std::strerror(EILSEQ) + " (os error 84)"s);
      continue;
    }
    if (i == 9) {
      ASSERT_FALSE(read.text);
      EXPECT_EQ(read.text.error().text(), std::strerror(ENOENT) + " (os error 2)"s);
      continue;
    }
    ASSERT_TRUE(read.text) << read.text.error().text();
    EXPECT_EQ(*read.text, texts[i]);
    ASSERT_EQ(read.images.size(), i == 5 ? 0u : 1u);
    ASSERT_EQ(read.sources.size(), read.images.size());
    if (i != 5) {
      const std::string image = "p" + std::to_string(i) + ".png";
      EXPECT_EQ(read.images[0].destination, image);
      // Resolved against the file's own folder: only p0.png is there.
      if (i == 0) {
        ASSERT_TRUE(read.sources[0]) << read.sources[0].error().text();
        EXPECT_EQ(read.sources[0]->file, fs::canonical(home_.path() / "chosen" / image));
      } else {
        ASSERT_FALSE(read.sources[0]);
        EXPECT_EQ(read.sources[0].error().text(), "图片不存在：" + image);
      }
    }
  }
}

// A file that cannot be looked at stops the reading ahead; the caller, who
// fails on such a file itself, still gets everything after it.
TEST_F(ImportReaderTest, FilesAfterAStopAreReadOnTaking) {
  const auto list = files({"a.md", "gone.md", "c.md"}, {"A", "", "![c](c.png)"});
  fs::remove(list[1].file);
  ImportReader reader(list);
  EXPECT_EQ(*reader.take(0).text, "A");
  EXPECT_FALSE(reader.take(1).text);
  const ImportText last = reader.take(2);
  ASSERT_TRUE(last.text);
  ASSERT_EQ(last.images.size(), 1u);
  EXPECT_EQ(last.images[0].destination, "c.png");
}

// A caller that fails early leaves the rest untaken.
TEST_F(ImportReaderTest, ACallerMayStopEarly) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back(std::to_string(i) + ".md");
  }
  const auto list = files(names, std::vector<std::string>(names.size(), "text"));
  ImportReader reader(list);
  EXPECT_EQ(*reader.take(0).text, "text");
}

} // namespace
} // namespace twe::transfer
