/*
 * Drives the copy_note_draft command through the bridge. The command makes a new note beside the
 * source from a title and draft text, copying the images the draft links out of the source's
 * assets under fresh UUID-style names. It also rewrites the heading, creates a missing notebook
 * and appends the note to the notebook's order. The failure table checks that a refused call
 * leaves no .twe-copy- staging entry and no change anywhere in the snapshot.
 */
#include "core/transfer/markdown/image_localisation.h"
#include "tests/core/operations_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace twe::test {
namespace {

namespace fs = std::filesystem;

class CopyNoteDraft : public OperationsTest {
protected:
  void SetUp() override {
    // A full package, so that reading the source during the copy does not repair it and change the
    // snapshot.
    source_ = make_full_note("Work/Plan", "# Plan\n");
    write_bytes(source_ / "assets" / "pic.png", "png bytes");
  }

  fs::path source_;
};

TEST_F(CopyNoteDraft, BuildsANoteWithItsImagesAtTheEndOfTheNotebook) {
  write_bytes(root() / "Work" / ".order.json", R"({"notebooks": [], "notes": ["Plan"]})");
  // CRLF ends are expected back as LF. Both spellings of the same image are expected to share one
  // copied file, and the web image is left untouched.
  const std::string draft = "# Plan\r\n![pic](assets/pic.png) ![again](./assets/pic.png)\r\n"
                            "![web](https://example.invalid/a.png)\r\n";

  // The title is trimmed before it is used as the note's name, so the answer is "Work/草稿".
  EXPECT_EQ(ok("copy_note_draft", {{"path", "Work/Plan"}, {"title", " 草稿 "}, {"content", draft}}),
            "Work/草稿");

  const fs::path copy = root() / "Work" / "草稿";
  ASSERT_TRUE(fs::is_directory(copy / "assets"));
  std::vector<fs::path> assets(fs::directory_iterator(copy / "assets"), {});
  ASSERT_EQ(assets.size(), 1u);
  EXPECT_EQ(read_bytes(assets[0]), "png bytes");
  const std::string asset = "assets/" + assets[0].filename().string();
  // The copied image gets a 36-character name of hex digits and dashes and keeps its extension.
  EXPECT_TRUE(std::regex_match(asset, std::regex("assets/[0-9a-f-]{36}\\.png")));
  EXPECT_EQ(read_bytes(copy / "草稿.md"), "# 草稿\n![pic](" + asset + ") ![again](" + asset +
                                              ")\n![web](https://example.invalid/a.png)\n");
  EXPECT_TRUE(fs::is_directory(copy / "versions"));
  EXPECT_TRUE(fs::exists(copy / ".note.json"));
  EXPECT_EQ(order("Work"), Json::parse(R"({"notebooks": [], "notes": ["Plan", "草稿"]})"));
  EXPECT_EQ(read_bytes(source_ / "Plan.md"), "# Plan\n");
  EXPECT_TRUE(staged().empty());
}

TEST_F(CopyNoteDraft, TakesAFreeNameAndAHeading) {
  // Plan is taken, so the copies become Plan 2 and then Plan 3. The heading still uses the
  // requested title, so "text" gets "# Plan" put above it, and empty content becomes just the
  // heading line.
  EXPECT_EQ(ok("copy_note_draft", {{"path", "Work/Plan"}, {"title", "Plan"}, {"content", "text"}}),
            "Work/Plan 2");
  EXPECT_EQ(ok("copy_note_draft", {{"path", "Work/Plan"}, {"title", "Plan"}, {"content", ""}}),
            "Work/Plan 3");
  EXPECT_EQ(read_bytes(root() / "Work" / "Plan 2" / "Plan 2.md"), "# Plan\ntext");
  EXPECT_EQ(read_bytes(root() / "Work" / "Plan 3" / "Plan 3.md"), "# Plan\n");
  EXPECT_TRUE(fs::is_empty(root() / "Work" / "Plan 2" / "assets"));
  EXPECT_TRUE(staged().empty());
}

TEST_F(CopyNoteDraft, MakesAMissingNotebook) {
  // The source's notebook does not exist, so Gone is created. The draft's own "# x" heading is
  // replaced rather than a new one being added.
  EXPECT_EQ(ok("copy_note_draft", {{"path", "Gone/Plan"}, {"title", "Copy"}, {"content", "# x"}}),
            "Gone/Copy");
  EXPECT_EQ(read_bytes(root() / "Gone" / "Copy" / "Copy.md"), "# Copy");
  EXPECT_EQ(read_bytes(root() / "Gone" / ".notebook.json"),
            "{\n  \"icon\": \"folder.fill\",\n  \"colorHex\": null\n}");
}

TEST_F(CopyNoteDraft, AFailureLeavesNeitherStageNorNote) {
  write_bytes(source_ / "assets" / "huge.png", "");
  // Sparse: the budget counts sizes, so nothing this large is ever read. With
  // the draft's own bytes counted first, it no longer fits.
  fs::resize_file(source_ / "assets" / "huge.png", transfer::byte_budget - 10);
  // A plain file named Loose makes creating the notebook fail in the operating system, which is
  // the last case.
  write_bytes(root() / "Loose", "a file where the notebook should be");
  // An image outside the source note, reachable only through "../", must be refused as outside the
  // chosen directory.
  write_bytes(root() / "Other" / "pic.png", "outside");
  const auto before = snapshot();

  // Each case fails at a different stage: a path without a notebook, a blank title, a missing
  // image, an image outside the note, the byte budget, and finally the file system.
  const struct {
    Json args;
    std::string message; // empty: the operating system's text
  } cases[] = {
      {{{"path", "Plan"}, {"title", "Copy"}, {"content", ""}}, "笔记路径缺少笔记本"},
      {{{"path", "Work/Plan"}, {"title", " "}, {"content", ""}}, "名称不能为空"},
      {{{"path", "Work/Plan"},
        {"title", "Copy"},
        {"content", "![a](assets/pic.png) ![b](none.png)"}},
       "图片不存在：none.png"},
      {{{"path", "Work/Plan"}, {"title", "Copy"}, {"content", "![a](../../Other/pic.png)"}},
       "图片超出所选目录：../../Other/pic.png"},
      {{{"path", "Work/Plan"}, {"title", "Copy"}, {"content", "![big](assets/huge.png) 12345"}},
       "单次操作最多支持 256 MB"},
      {{{"path", "Loose/Plan"}, {"title", "Copy"}, {"content", "text"}}, ""},
  };
  for (const auto& c : cases) {
    const std::string message = error("copy_note_draft", c.args);
    if (c.message.empty()) {
      EXPECT_FALSE(message.empty());
    } else {
      EXPECT_EQ(message, c.message) << c.args.dump();
    }
    // Staging entries must be gone after each failure, not just at the end.
    EXPECT_TRUE(staged().empty()) << c.args.dump();
  }
  EXPECT_EQ(snapshot(), before);
}

} // namespace
} // namespace twe::test
