/*
 * Tests export_note, which copies one note's markdown file and assets folder, but not its
 * versions, into a new directory outside the app data and answers its path and note count.
 * Afterwards no staging folder with the .twe-export- prefix may remain in the home folder. Refused
 * exports go through refused(), which checks that neither the library nor the home listing
 * changed.
 */
#include "core/transfer/export/export_note.h"

#include "tests/core/backup_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace twe::transfer {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

class ExportNote : public test::TransferTest {
protected:
  // The error of an export that must fail; then nothing may have appeared.
  std::string refused(std::string_view destination, std::string_view note) {
    // The library is snapshotted and the home folder listed before the call, so any leftover from
    // a failed export shows up as a difference.
    const auto library = snapshot();
    const auto outside_before = test::names_with_prefix(home_.path(), "");
    const auto result = export_note(destination, note);
    if (result) {
      ADD_FAILURE() << "exported to " << result->path;
      // An unexpected success returns an empty message, so the caller's message check fails as
      // well.
      return {};
    }
    EXPECT_EQ(snapshot(), library);
    EXPECT_EQ(test::names_with_prefix(home_.path(), ""), outside_before);
    return result.error().text();
  }
};

TEST_F(ExportNote, WritesTheTextAndTheAssetsOnly) {
  // The version file must not be copied. The nested asset folder and the binary bytes, including a
  // NUL kept by the s literal, must be.
  make_package("Work/Plan", "# Plan\n![x](assets/x.png)\n",
               {{"x.png", "\x89PNG\0\x01"s}, {"sub/y.png", "y"}},
               {{"v-20240101-000000.md", "old"}});
  const auto result = export_note(outside("Plan-export").string(), "Work/Plan");
  ASSERT_TRUE(result) << result.error().text();
  EXPECT_EQ(result->path, outside("Plan-export").string());
  EXPECT_EQ(result->note_count, 1u);
  EXPECT_EQ(test::tree_of(outside("Plan-export")),
            (std::map<std::string, std::string>{{"Plan.md", "# Plan\n![x](assets/x.png)\n"},
                                                {"assets", "<dir>"},
                                                {"assets/sub", "<dir>"},
                                                {"assets/sub/y.png", "y"},
                                                {"assets/x.png", "\x89PNG\0\x01"s}}));
  EXPECT_TRUE(test::names_with_prefix(home_.path(), ".twe-export-").empty());
}

TEST_F(ExportNote, ANoteWithoutAssetsGivesTheTextAlone) {
  make_note("Plan", "text");
  const auto result = export_note(outside("out").string(), "Plan");
  ASSERT_TRUE(result) << result.error().text();
  EXPECT_EQ(test::tree_of(outside("out")),
            (std::map<std::string, std::string>{{"Plan.md", "text"}}));
}

TEST_F(ExportNote, AnswersTheCheckedDestination) {
  make_note("Plan", "text");
  fs::create_directories(outside("a/b"));
  // Doubled slashes, "." and ".." are resolved against an existing parent, and the answer is the
  // resolved path.
  const auto result = export_note(outside("a//b/./../b/Plan").string(), "Plan");
  ASSERT_TRUE(result) << result.error().text();
  EXPECT_EQ(result->path, outside("a/b/Plan").string());
  EXPECT_EQ(test::read_bytes(outside("a/b/Plan/Plan.md")), "text");
}

TEST_F(ExportNote, RefusesBadNotesAndDestinations) {
  make_note("Work/Plan", "text");
  test::write_bytes(root() / "Work" / "Flat", "a file");
  fs::create_directories(root() / "Work" / "Hollow" / "Hollow.md");
  test::write_bytes(outside("taken"), "");
  fs::create_symlink(outside("taken"), root() / "Work" / "Linked");
  make_notebook("Work/Pointer");
  fs::create_symlink(outside("taken"), root() / "Work" / "Pointer" / "Pointer.md");
  const std::string fresh = outside("fresh").string();
  const std::string inside = (home_.app_support() / "export").string();

  const struct {
    std::string destination;
    std::string note;
    std::string message;
  } cases[] = {
      {fresh, "../Work/Plan", "文件包含不安全的相对路径"},
      {fresh, "Work//Plan", "文件包含不安全的相对路径"},
      {fresh, "Work/Plan/", "文件包含不安全的相对路径"},
      {fresh, "Work\\Plan", "文件包含不安全的相对路径"},
      {fresh, "", "文件包含不安全的相对路径"},
      {fresh, "Work/Flat", "笔记不存在"},
      {fresh, "Work/Hollow", "笔记不存在"},
      {fresh, "Work/Pointer", "不支持符号链接或特殊文件"},
      {fresh, "Work/Linked", "笔记库路径不能经过符号链接"},
      {fresh, "Work/Missing", std::strerror(ENOENT)},
      {outside("taken").string(), "Work/Plan", "请选择一个尚不存在的目标文件或目录"},
      {"relative/out", "Work/Plan", "请选择一个尚不存在的目标文件或目录"},
      {inside, "Work/Plan", "导出和备份目标不能放在应用数据目录内"},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.destination + " " + one.note);
    const std::string message = refused(one.destination, one.note);
    // Messages are matched as substrings because some carry more text around them.
    EXPECT_NE(message.find(one.message), std::string::npos) << message;
  }
}

TEST_F(ExportNote, AFailedCopyLeavesNoFolderBehind) {
  make_package("Plan", "text", {{"a.png", "a"}});
  test::write_bytes(outside("target.png"), "t");
  // One linked asset makes the copy fail partway, and the output folder and staging folder must
  // both be gone.
  fs::create_symlink(outside("target.png"), root() / "Plan" / "assets" / "link.png");
  EXPECT_EQ(refused(outside("out").string(), "Plan"), "不支持符号链接或特殊文件");
  EXPECT_FALSE(fs::exists(outside("out")));
  EXPECT_TRUE(test::names_with_prefix(home_.path(), ".twe-export-").empty());
}

} // namespace
} // namespace twe::transfer
