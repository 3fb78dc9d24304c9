/*
 * Checks where the library lives and how names inside it become paths. app_support follows an
 * absolute XDG_DATA_HOME; otherwise it uses HOME, and otherwise the user database, with the
 * notebooks and trash roots beneath it. None of these calls creates anything. notebook_path
 * accepts only relative names made of plain components and collapses empty and "." components. It
 * refuses any existing symbolic link among the components below the root, but not the root itself.
 * trash_entry accepts several written forms of a UUID and joins them unchanged.
 */
#include "core/library/paths.h"

#include "tests/core/temp_home.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace twe::library {
namespace {

namespace fs = std::filesystem;
using test::TempHomeTest;

class AppSupport : public TempHomeTest {};

TEST_F(AppSupport, LiesUnderTheDataHome) {
  EXPECT_EQ(app_support(), home_.app_support());
  EXPECT_EQ(notebooks_root(), home_.app_support() / "Notebooks");
  EXPECT_EQ(trash_root(), home_.app_support() / "Trash");

  setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(app_support(), fs::path("/srv/data/TarnwickEditor"));
  // Only an absolute XDG_DATA_HOME counts.
  for (const char* ignored : {"relative/data", ""}) {
    setenv("XDG_DATA_HOME", ignored, 1);
    EXPECT_EQ(app_support(), home_.app_support()) << ignored;
  }
  // Working out these paths creates no directories.
  EXPECT_FALSE(fs::exists(home_.path() / ".local"));
}

TEST_F(AppSupport, EmptyHomeFallsBackToTheUserDatabase) {
  // An empty HOME is treated like a missing one, and both fall back to the home directory in the
  // user database.
  setenv("HOME", "", 1);
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(std::string(entry->pw_dir), "");
  EXPECT_EQ(app_support(), fs::path(entry->pw_dir) / ".local/share/TarnwickEditor");

  unsetenv("HOME");
  EXPECT_EQ(app_support(), fs::path(entry->pw_dir) / ".local/share/TarnwickEditor");
}

class NotebookPath : public TempHomeTest {
protected:
  fs::path root() const { return home_.app_support() / "Notebooks"; }
};

TEST_F(NotebookPath, RefusesPathsThatAreNotPlainNames) {
  // A leading "." component and "//a" are refused, although a "." later in the path is accepted
  // below. A backslash is refused anywhere.
  for (const char* relative : {"", "/a", "./a", ".", "./", "..", "../a", "a/../b", "a/..", "a\\b",
                               "\\", "a/b\\c", "//a"}) {
    const auto path = notebook_path(relative);
    ASSERT_FALSE(path) << relative;
    EXPECT_EQ(path.error().text(), "无效的笔记库相对路径") << relative;
  }
  // The system would stop reading at the NUL and name another item.
  const auto with_nul = notebook_path(std::string("a\0b", 3));
  ASSERT_FALSE(with_nul);
  EXPECT_EQ(with_nul.error().text(), "无效的笔记库相对路径");
}

TEST_F(NotebookPath, NormalisesSeparatorsAndCurrentDirectories) {
  // Doubled separators, trailing separators and inner "." components all collapse to a/b.
  for (const char* relative : {"a/b", "a//b/", "a/./b", "a/b/.", "a/b//"}) {
    EXPECT_EQ(notebook_path(relative), root() / "a" / "b") << relative;
  }
  // Components made of dots, or starting or ending with a dot, are ordinary names.
  EXPECT_EQ(notebook_path("..."), root() / "...");
  EXPECT_EQ(notebook_path(".hidden/x y"), root() / ".hidden" / "x y");
  EXPECT_EQ(notebook_path("笔记/.a."), root() / "笔记" / ".a.");
}

TEST_F(NotebookPath, NeedsNoExistingEntries) {
  EXPECT_EQ(notebook_path("a/b"), root() / "a" / "b");
  // Building a path creates nothing on disk.
  EXPECT_FALSE(fs::exists(home_.app_support()));
}

TEST_F(NotebookPath, RefusesSymbolicLinksBelowTheRoot) {
  fs::create_directories(root() / "real" / "inner");
  fs::create_symlink(root() / "real", root() / "a");
  fs::create_symlink("missing", root() / "real" / "dangling");
  // A dangling link is refused just like a live one, and so is any path that goes through one.
  for (const char* relative : {"a", "a/b", "a/inner", "real/dangling", "real/dangling/x"}) {
    const auto path = notebook_path(relative);
    ASSERT_FALSE(path) << relative;
    EXPECT_EQ(path.error().text(), "笔记库路径不能经过符号链接") << relative;
  }
  // Real directories are fine, and the last component need not exist.
  EXPECT_EQ(notebook_path("real/inner/x"), root() / "real" / "inner" / "x");
  fs::create_directories(root() / "real" / "inner" / "deep" / "er");
  fs::create_symlink(root(), root() / "real" / "inner" / "deep" / "er" / "up");
  // A link deep in the path that points back at the root is still refused.
  const auto deep = notebook_path("real/inner/deep/er/up/x");
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error().text(), "笔记库路径不能经过符号链接");
  std::ofstream(root() / "real" / "file");
  // A component below a regular file is accepted; only links are refused.
  EXPECT_EQ(notebook_path("real/file/x"), root() / "real" / "file" / "x");
}

TEST_F(NotebookPath, DoesNotTestTheRootItself) {
  fs::create_directories(home_.path() / "elsewhere");
  fs::create_directories(home_.app_support());
  // The root itself is a link here, yet the path is accepted, because only components below the
  // root are tested.
  fs::create_symlink(home_.path() / "elsewhere", root());
  EXPECT_EQ(notebook_path("a"), root() / "a");
}

class TrashEntry : public TempHomeTest {};

TEST_F(TrashEntry, KeepsTheIdAsGiven) {
  // Upper case, no hyphens, braces and a urn prefix are all accepted and kept verbatim in the
  // path.
  for (const char* id : {"67E55044-10B1-426F-9247-BB680E5FE0C8", "67e5504410b1426f9247bb680e5fe0c8",
                         "{67e55044-10b1-426f-9247-bb680e5fe0c8}",
                         "urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8"}) {
    EXPECT_EQ(trash_entry(id), home_.app_support() / "Trash" / id) << id;
  }
}

TEST_F(TrashEntry, RefusesIdsThatAreNotUuids) {
  // Traversal forms are refused, including one that starts with a valid id.
  for (const char* id : {"../x", "", "..", "67e55044-10b1-426f-9247-bb680e5fe0c8/../x"}) {
    const auto path = trash_entry(id);
    ASSERT_FALSE(path) << id;
    EXPECT_EQ(path.error().text(), "无效的回收站条目") << id;
  }
}

} // namespace
} // namespace twe::library
