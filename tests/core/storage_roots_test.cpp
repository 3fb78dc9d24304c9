/*
 * Tests ensure_roots, create_staged and create_dir_all. ensure_roots makes the notebooks and trash
 * directories under the application-support directory, creating the notebooks root first. It
 * leaves an existing notebooks entry of any kind alone and reports the system error when the trash
 * root or the parents cannot be made. create_staged fills a hidden stage directory beside the
 * target through a callback, then renames it into place. It removes the stage when either the fill
 * or the rename fails. create_dir_all makes missing parents and accepts directories that already
 * exist.
 */
#include "core/library/roots.h"

#include "tests/core/files.h"
#include "tests/core/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

class EnsureRoots : public test::TempHomeTest {
protected:
  fs::path support() const { return home_.app_support(); }
};

TEST_F(EnsureRoots, CreatesBothRootsWithoutLeftovers) {
  ASSERT_TRUE(ensure_roots());
  EXPECT_TRUE(fs::is_directory(support() / "Notebooks"));
  EXPECT_TRUE(fs::is_directory(support() / "Trash"));
  // Only the two roots exist, with no stage or temporary left beside them.
  EXPECT_EQ(test::entry_names(support()), (std::vector<std::string>{"Notebooks", "Trash"}));

  // A second call changes nothing, also in a notebooks root emptied meanwhile.
  fs::remove_all(support() / "Notebooks");
  fs::create_directory(support() / "Notebooks");
  std::ofstream(support() / "Notebooks" / "kept") << "x";
  ASSERT_TRUE(ensure_roots());
  EXPECT_EQ(test::entry_names(support() / "Notebooks"), std::vector<std::string>{"kept"});
  EXPECT_EQ(test::entry_names(support()), (std::vector<std::string>{"Notebooks", "Trash"}));
}

TEST_F(EnsureRoots, FollowsXdgDataHome) {
  const fs::path data = home_.path() / "data";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  ASSERT_TRUE(ensure_roots());
  EXPECT_TRUE(fs::is_directory(data / "TarnwickEditor" / "Notebooks"));
  EXPECT_TRUE(fs::is_directory(data / "TarnwickEditor" / "Trash"));
  // With XDG_DATA_HOME set, nothing is created under HOME's default location.
  EXPECT_FALSE(fs::exists(home_.path() / ".local"));
}

TEST_F(EnsureRoots, LeavesAnExistingNotebooksEntryAlone) {
  fs::create_directories(support());
  // A regular file named Notebooks counts as an existing root, so the call succeeds and only the
  // trash root is made.
  std::ofstream(support() / "Notebooks") << "not a directory";
  ASSERT_TRUE(ensure_roots());
  EXPECT_TRUE(fs::is_regular_file(support() / "Notebooks"));
  EXPECT_EQ(test::read_bytes(support() / "Notebooks"), "not a directory");
  EXPECT_TRUE(fs::is_directory(support() / "Trash"));
  EXPECT_EQ(test::entry_names(support()), (std::vector<std::string>{"Notebooks", "Trash"}));
}

TEST_F(EnsureRoots, TrashRootInTheWayIsTheOsError) {
  fs::create_directories(support());
  std::ofstream(support() / "Trash") << "in the way";
  const auto ensured = ensure_roots();
  ASSERT_FALSE(ensured);
  // The notebooks root already exists after the failure, so it was made before the trash root was
  // tried.
  EXPECT_EQ(ensured.error(), base::LibraryError::os(EEXIST));
  EXPECT_TRUE(fs::is_directory(support() / "Notebooks"));
}

TEST_F(EnsureRoots, FailureToCreateTheParentsIsTheOsError) {
  // Because .local is a file, making the parents fails with ENOTDIR and nothing else is created.
  std::ofstream(home_.path() / ".local") << "a file where a directory belongs";
  const auto ensured = ensure_roots();
  ASSERT_FALSE(ensured);
  EXPECT_EQ(ensured.error(), base::LibraryError::os(ENOTDIR));
  EXPECT_EQ(test::entry_names(home_.path()), std::vector<std::string>{".local"});
}

class CreateStaged : public test::TempHomeTest {
protected:
  // The parent path does not exist yet; the test shows that create_staged makes it.
  fs::path parent() const { return home_.path() / "a" / "b"; }
  fs::path target() const { return parent() / "Notebooks"; }
};

TEST_F(CreateStaged, MovesTheFilledStageIntoPlace) {
  fs::path seen_stage;
  const auto created = create_staged(target(), [&](const fs::path& stage) -> base::Status {
    seen_stage = stage;
    std::ofstream(stage / "first.md") << "# first";
    return {};
  });
  ASSERT_TRUE(created);
  EXPECT_EQ(seen_stage.parent_path(), parent());
  EXPECT_TRUE(seen_stage.filename().string().starts_with(".twe-initialize-"));
  // The stage name is the prefix followed by 36 characters, the length of a UUID written with
  // hyphens.
  EXPECT_EQ(seen_stage.filename().string().size(), std::string(".twe-initialize-").size() + 36);
  EXPECT_EQ(test::read_bytes(target() / "first.md"), "# first");
  // After the rename, only the target remains in the parent.
  EXPECT_EQ(test::entry_names(parent()), std::vector<std::string>{"Notebooks"});
}

TEST_F(CreateStaged, FailedFillRemovesTheStage) {
  const auto created = create_staged(target(), [](const fs::path& stage) -> base::Status {
    // Nested content in the stage is removed along with it.
    fs::create_directories(stage / "partial" / "deeper");
    return base::fail("filling failed");
  });
  ASSERT_FALSE(created);
  // The callback's error is passed on unchanged.
  EXPECT_EQ(created.error().text(), "filling failed");
  EXPECT_TRUE(test::entry_names(parent()).empty());
}

TEST_F(CreateStaged, FailedRenameRemovesTheStage) {
  // The target appears, not empty, while the stage is filled.
  const auto created = create_staged(target(), [&](const fs::path&) -> base::Status {
    // The callback makes the target non-empty, so renaming the stage onto it fails with ENOTEMPTY.
    fs::create_directories(target() / "other");
    return {};
  });
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error(), base::LibraryError::os(ENOTEMPTY));
  EXPECT_EQ(test::entry_names(parent()), std::vector<std::string>{"Notebooks"});
  // The target made by someone else is left untouched.
  EXPECT_EQ(test::entry_names(target()), std::vector<std::string>{"other"});
}

TEST_F(CreateStaged, RefusesATargetWithoutParent) {
  for (const char* target : {"/", "", "Notebooks"}) {
    // The target is checked first, so the null callback is never reached.
    const auto created = create_staged(target, nullptr);
    ASSERT_FALSE(created) << target;
    EXPECT_EQ(created.error().text(), "无效笔记库位置") << target;
  }
}

TEST(CreateDirAll, MakesMissingParentsAndAcceptsExistingDirectories) {
  test::TempHome home;
  const fs::path deep = home.path() / "x" / "y" / "z";
  ASSERT_TRUE(create_dir_all(deep));
  EXPECT_TRUE(fs::is_directory(deep));
  ASSERT_TRUE(create_dir_all(deep));
  // A trailing separator on a directory that already exists is accepted.
  ASSERT_TRUE(create_dir_all(home.path() / "x" / "y" / "z/"));
}

} // namespace
} // namespace twe::library
