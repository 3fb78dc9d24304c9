#include "tests/core/import_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace twe::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t budget = 268435456;

// A file of `size` bytes that takes no room on disk; it starts with `head`.
void sparse_file(const fs::path& path, std::string_view head, std::uint64_t size) {
  write_bytes(path, head);
  fs::resize_file(path, size);
}

std::string os_text(int error) {
  return std::strerror(error);
}

class ImportFailure : public ImportTest {};

TEST_F(ImportFailure, TargetMustBeAPlainNotebook) {
  write_bytes(outside() / "a.md", "A");
  const std::vector<std::string> chosen = {(outside() / "a.md").string()};
  make_full_note("Work/Plan", "# Plan");
  make_notebook("Work/Plan/Inside");
  write_bytes(root() / "Work/Meta/.note.json", "{}");
  write_bytes(root() / "Work/file", "not a notebook");
  ASSERT_EQ(::mkfifo((root() / "Work/fifo").c_str(), 0666), 0);
  fs::create_directory_symlink(root() / "Work", root() / "Link");

  const struct {
    std::string target;
    std::string message;
  } cases[] = {
      {"Work/Plan", "请选择笔记本，不能导入到笔记内部"},
      {"Work/Plan/assets", "请选择笔记本，不能导入到笔记内部"},
      {"Work/Plan/Inside", "请选择笔记本，不能导入到笔记内部"},
      {"Work/Meta", "请选择笔记本，不能导入到笔记内部"},
      {"Work/file", "目标笔记本不存在"},
      {"Work/fifo", "不支持符号链接或特殊文件"},
      {"Link", "笔记库路径不能经过符号链接"},
      {"../Work", "无效的笔记库相对路径"},
      {"", "无效的笔记库相对路径"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refused(chosen, c.target), c.message) << c.target;
  }
  EXPECT_NE(refused(chosen, "Missing").find(os_text(ENOENT)), std::string::npos);
}

TEST_F(ImportFailure, ChosenItemsMustBeFilesOrFolders) {
  write_bytes(outside() / "a.md", "A");
  fs::create_symlink(outside() / "a.md", home_.path() / "link.md");
  ASSERT_EQ(::mkfifo((home_.path() / "pipe.md").c_str(), 0666), 0);
  EXPECT_EQ(refused({(home_.path() / "link.md").string()}), "不支持符号链接或特殊文件");
  EXPECT_EQ(refused({(outside() / "a.md").string(), (home_.path() / "pipe.md").string()}),
            "不支持符号链接或特殊文件");
  EXPECT_NE(refused({(outside() / "a.md").string(), (outside() / "gone.md").string()})
                .find(os_text(ENOENT)),
            std::string::npos);
}

TEST_F(ImportFailure, LinksInsideAChosenFolderFailTheImport) {
  write_bytes(outside() / "a.md", "A");
  write_bytes(home_.path() / "elsewhere.md", "E");
  fs::create_symlink(home_.path() / "elsewhere.md", outside() / "link.md");
  EXPECT_EQ(refused({outside().string()}), "不支持符号链接或特殊文件");
  // Whatever it is, a link whose name begins with a full stop is skipped.
  fs::rename(outside() / "link.md", outside() / ".link.md");
  EXPECT_EQ(imported({outside().string()}), R"({"path":"Work","noteCount":1})");
}

TEST_F(ImportFailure, SelectionsWithoutMarkdownAreRefused) {
  write_bytes(outside() / "notes.txt", "T");
  write_bytes(outside() / ".hidden/a.md", "A");
  write_bytes(outside() / "README", "R");
  write_bytes(outside() / ".md", "no stem, so no extension");
  EXPECT_EQ(refused({outside().string(), (outside() / ".md").string()}),
            "所选内容中没有 Markdown 文件");
  EXPECT_EQ(error("transfer_library", import_args({outside().string()}, std::nullopt)),
            "请先打开要导入到的笔记本");
}

TEST_F(ImportFailure, FileNamesMustGiveAValidStem) {
  for (const std::string name : {"..md", "\xff.md"}) {
    write_bytes(outside() / name, "text");
    EXPECT_EQ(refused({(outside() / name).string()}), "无效文件名") << name;
  }
}

TEST_F(ImportFailure, AtMostTenThousandNotes) {
  fs::create_directories(outside());
  for (int i = 0; i < 10001; ++i) {
    write_bytes(outside() / (std::to_string(i) + ".md"), "");
  }
  EXPECT_EQ(refused({outside().string()}), "单次最多导入 10000 篇笔记");
  // Counted as found, before repeated pairs are dropped.
  fs::remove(outside() / "0.md");
  EXPECT_EQ(refused({outside().string(), (outside() / "1.md").string()}),
            "单次最多导入 10000 篇笔记");
}

// The sizes are checked before each file is read: the file that crosses the
// limit is not valid UTF-8, and reading it would fail differently.
TEST_F(ImportFailure, MarkdownAndImagesShareTheByteBudget) {
  write_bytes(outside() / "a.md", "![p](p.png)\n");
  write_bytes(outside() / "p.png", std::string(1000, 'p'));
  sparse_file(outside() / "b.md", "\xff", budget - 500);
  EXPECT_EQ(refused({outside().string()}), "导入内容超过 256 MB");

  fs::remove(outside() / "a.md");
  sparse_file(outside() / "b.md", "\xff", budget + 1);
  EXPECT_EQ(refused({outside().string()}), "导入内容超过 256 MB");

  // Below the limit the same file is read, and refused for its content.
  fs::resize_file(outside() / "b.md", 16);
  EXPECT_EQ(refused({outside().string()}), os_text(EILSEQ) + " (os error 84)");
}

TEST_F(ImportFailure, AFailingNoteDiscardsTheWholeImport) {
  write_bytes(outside() / "a.md", "A");
  write_bytes(outside() / "b.md", "![gone](missing.png)\n");
  write_bytes(outside() / "c.md", "![bad](%zz.png)\n");
  EXPECT_EQ(refused({(outside() / "a.md").string(), (outside() / "b.md").string()}),
            "图片不存在：missing.png");
  EXPECT_EQ(refused({(outside() / "a.md").string(), (outside() / "c.md").string()}),
            "图片路径编码错误");
}

// The note L cannot take the name "L 2" beside the existing L (it would be
// too long), after a and sub/b have already been moved into the library.
TEST_F(ImportFailure, PublishingRollsBackWhatItMoved) {
  const std::string long_name(251, 'x');
  make_full_note("Work/sub/" + long_name, "existing");
  write_bytes(root() / "Work/sub/.notebook.json", "{}");
  write_bytes(outside() / "a.md", "A");
  write_bytes(outside() / "sub/b.md", "B");
  write_bytes(outside() / "sub" / (long_name + ".md"), "L");
  EXPECT_EQ(refused({outside().string()}), os_text(ENAMETOOLONG) + " (os error 36)");
  EXPECT_TRUE(fs::exists(root() / "Work/sub" / long_name));
}

} // namespace
} // namespace twe::test
