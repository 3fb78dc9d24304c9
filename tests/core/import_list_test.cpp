/*
 * Checks the import-list helpers directly: which names count as Markdown, how a list is sorted and
 * has repeats dropped, how a file's folder relative to its base is derived, and how collect_chosen
 * gathers files up to max_import_notes.
 */
#include "core/transfer/import/import_list.h"

#include "tests/core/library_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;

TEST(ImportList, MarkdownNamesByExtension) {
  // The extension is matched without regard to case, and only the last one counts; ".md" alone is
  // a stem with no extension, while "..md" has the stem "." and does count.
  const struct {
    const char* name;
    bool markdown;
  } cases[] = {
      {"a.md", true},       {"a.MD", true},   {"a.Markdown", true}, {"a.txt.md", true},
      {"..md", true},       {"a.mdx", false}, {"a.md.txt", false},  {".md", false},
      {".markdown", false}, {"md", false},    {"a.", false},        {"a.m d", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_markdown_name(c.name), c.markdown) << c.name;
  }
}

TEST(ImportList, SortedByFileThenBaseWithRepeatsDropped) {
  std::vector<ImportItem> list = {
      {"/c/b.md", "/c"}, {"/c/a/z.md", "/c/a"}, {"/c/a/z.md", "/c"},
      {"/c/b.md", "/c"}, {"/c/a.md", "/c"},     {"/c/a/z.md", "/c"},
  };
  // The six entries become four: exact repeats of a file and base pair go, but the same file under
  // two different bases stays twice.
  sort_import_list(list);
  // Component by component: the folder a sorts before the file a.md.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"/c/a/z.md", "/c"}, {"/c/a/z.md", "/c/a"}, {"/c/a.md", "/c"}, {"/c/b.md", "/c"}};
  ASSERT_EQ(list.size(), expected.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].file, expected[i].first) << i;
    EXPECT_EQ(list[i].base, expected[i].second) << i;
  }
}

TEST(ImportList, RelativeParentsStayInsideTheBase) {
  // A file directly inside its base gives an empty path, not ".".
  EXPECT_EQ(relative_parent({"/c/a.md", "/c"}).value(), fs::path());
  EXPECT_EQ(relative_parent({"/c/x/y/a.md", "/c"}).value(), fs::path("x/y"));
  EXPECT_EQ(relative_parent({"/a.md", "/"}).value(), fs::path());
  // Bases are compared by path component: "/cd" is not inside "/c" even though the string starts
  // with it; the base itself and an unrelated path also fail.
  for (const ImportItem& outside :
       {ImportItem{"/cd/a.md", "/c"}, ImportItem{"/c", "/c"}, ImportItem{"/d/a.md", "/c"}}) {
    const auto parent = relative_parent(outside);
    ASSERT_FALSE(parent) << outside.file;
    EXPECT_EQ(parent.error().text(), "无效导入路径");
  }
}

class CollectChosen : public test::TempHomeTest {};

TEST_F(CollectChosen, FoldersGiveTheirOwnBaseAndFilesTheirParent) {
  const fs::path chosen = home_.path() / "chosen";
  test::write_bytes(chosen / "a.md", "");
  test::write_bytes(chosen / "sub/b.markdown", "");
  test::write_bytes(chosen / "sub/.c.md", "");
  test::write_bytes(chosen / "sub/d.txt", "");
  std::vector<ImportItem> list;
  ASSERT_TRUE(collect_chosen(chosen.string(), list));
  // The "." in the path is normalised away, so this entry names the same file the folder walk
  // found, but with sub as its base, so both are kept; .c.md is hidden and d.txt is not Markdown,
  // so neither appears.
  ASSERT_TRUE(collect_chosen((chosen / "sub/./b.markdown").string(), list));
  sort_import_list(list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].file, chosen / "a.md");
  EXPECT_EQ(list[0].base, chosen);
  EXPECT_EQ(list[1].file, chosen / "sub/b.markdown");
  EXPECT_EQ(list[1].base, chosen);
  EXPECT_EQ(list[2].file, chosen / "sub/b.markdown");
  EXPECT_EQ(list[2].base, chosen / "sub");
}

TEST_F(CollectChosen, TheTenThousandthNoteIsStillAccepted) {
  const fs::path chosen = home_.path() / "chosen";
  fs::create_directories(chosen);
  for (int i = 0; i < 9999; ++i) {
    test::write_bytes(chosen / (std::to_string(i) + ".md"), "");
  }
  test::write_bytes(home_.path() / "last.md", "");
  std::vector<ImportItem> list;
  ASSERT_TRUE(collect_chosen(chosen.string(), list));
  ASSERT_TRUE(collect_chosen((home_.path() / "last.md").string(), list));
  EXPECT_EQ(list.size(), max_import_notes);
  // 9999 files plus last.md make exactly 10000, which is still accepted; adding last.md again
  // fails, because repeats are counted before they are dropped.
  const auto more = collect_chosen((home_.path() / "last.md").string(), list);
  ASSERT_FALSE(more);
  EXPECT_EQ(more.error().text(), "单次最多导入 10000 篇笔记");
}

} // namespace
} // namespace twe::transfer
