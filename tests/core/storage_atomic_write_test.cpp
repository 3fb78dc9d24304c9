/*
 * Exercises atomic_write, which replaces a file's contents by writing a new file and renaming it
 * into place. Each test gets a fresh directory and a umask of 022 from the fixture. Each then
 * checks the target's bytes and permissions, and lists the directory to prove that no temporary
 * file is left behind. That holds after success and after failures during lookup, write or rename.
 * The size-limit failure runs in a child process, so that the lowered limit and the ignored signal
 * stay out of the rest of the test run.
 */
#include "core/library/atomic_write.h"

#include "tests/core/files.h"
#include "tests/core/temp_home.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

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

// Keeps only the permission, setuid, setgid and sticky bits; for example 0100644 becomes 0644.
mode_t permission_bits(const fs::path& path) {
  struct stat status;
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

class AtomicWrite : public test::TempHomeTest {
protected:
  void SetUp() override {
    dir_ = home_.path() / "dir";
    fs::create_directory(dir_);
    // With a fixed umask, a file created with mode 0666 comes out as 0644, the value expected
    // below.
    previous_umask_ = ::umask(022);
  }
  // Restores the umask so that later tests in the process are not affected by this fixture.
  void TearDown() override { ::umask(previous_umask_); }

  fs::path dir_;
  mode_t previous_umask_ = 0;
};

TEST_F(AtomicWrite, CreatesAndReplacesFilesLeavingNoTemporary) {
  const fs::path target = dir_ / "note.md";
  // The explicit length keeps the embedded NUL, which construction from a C string would cut off.
  const std::string binary("a\0\xFF\n", 4);
  ASSERT_TRUE(atomic_write(target, binary));
  EXPECT_EQ(test::read_bytes(target), binary);

  // Three MiB plus 17 bytes is far larger than any small buffer, and the size is not a power of
  // two.
  const std::string large(3 * 1024 * 1024 + 17, 'x');
  ASSERT_TRUE(atomic_write(target, large));
  EXPECT_EQ(test::read_bytes(target), large);

  ASSERT_TRUE(atomic_write(target, ""));
  EXPECT_EQ(fs::file_size(target), 0u);
  // After three writes, including an empty one, the target is the only entry in the directory.
  EXPECT_EQ(test::entry_names(dir_), std::vector<std::string>{"note.md"});
}

TEST_F(AtomicWrite, ReplacesWithANewFile) {
  const fs::path target = dir_ / "prefs.json";
  const fs::path other_link = dir_ / "other-link";
  test::write_bytes(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  // The hard link shares the old inode. An in-place write would make other-link read "new" as
  // well.
  fs::create_hard_link(target, other_link);

  ASSERT_TRUE(atomic_write(target, "new"));
  EXPECT_EQ(test::read_bytes(target), "new");
  // The result is 0644 rather than the old 0600, so the permissions come from creating a new file,
  // not from the one it replaced.
  EXPECT_EQ(permission_bits(target), 0644u);
  // The old file lives on under its other name, untouched.
  EXPECT_EQ(test::read_bytes(other_link), "old");
  EXPECT_EQ(permission_bits(other_link), 0600u);
  EXPECT_EQ(test::entry_names(dir_), (std::vector<std::string>{"other-link", "prefs.json"}));
}

TEST_F(AtomicWrite, RefusesSymbolicLinksAndLeavesThemAlone) {
  const fs::path target = dir_ / "target.md";
  test::write_bytes(target, "kept");
  fs::create_symlink(target, dir_ / "link");
  fs::create_symlink(dir_ / "missing", dir_ / "dangling");

  for (const char* name : {"link", "dangling"}) {
    const auto written = atomic_write(dir_ / name, "new");
    ASSERT_FALSE(written) << name;
    EXPECT_EQ(written.error().text(), "不能写入符号链接") << name;
  }
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(fs::read_symlink(dir_ / "link"), target);
  EXPECT_EQ(test::read_bytes(target), "kept");
  EXPECT_EQ(test::entry_names(dir_), (std::vector<std::string>{"dangling", "link", "target.md"}));
}

TEST_F(AtomicWrite, RefusesPathsWithoutAParent) {
  // The empty path and "/" have no usable parent, and "file.md" is relative with an empty parent.
  for (const char* path : {"", "/", "file.md"}) {
    const auto written = atomic_write(path, "x");
    ASSERT_FALSE(written) << path;
    EXPECT_EQ(written.error().text(), "无效的写入路径") << path;
  }
}

TEST_F(AtomicWrite, MissingDirectoryIsAnOsErrorAndLeavesNothing) {
  const auto written = atomic_write(dir_ / "absent" / "note.md", "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().kind(), base::LibraryError::Kind::Os);
  // Comparing the whole error with os(ENOENT) is stricter than checking its kind alone.
  EXPECT_EQ(written.error(), base::LibraryError::os(ENOENT));
  EXPECT_TRUE(test::entry_names(dir_).empty());
}

TEST_F(AtomicWrite, FailedRenameRemovesTheTemporary) {
  // A file cannot replace a directory that holds something.
  const fs::path target = dir_ / "busy";
  fs::create_directories(target / "child");
  const auto written = atomic_write(target, "x");
  ASSERT_FALSE(written);
  // Renaming a file onto a non-empty directory fails with EISDIR, and the temporary must be gone
  // afterwards.
  EXPECT_EQ(written.error(), base::LibraryError::os(EISDIR));
  EXPECT_EQ(test::entry_names(dir_), std::vector<std::string>{"busy"});
  EXPECT_EQ(test::entry_names(target), std::vector<std::string>{"child"});
}

// Runs in a child process: a file-size limit makes the write fail part way.
bool write_fails_under_size_limit(const fs::path& dir, const fs::path& target) {
  ::signal(SIGXFSZ, SIG_IGN);
  // The soft and hard limits are both 4096 bytes, and the 64 KiB write passes them. Because
  // SIGXFSZ is ignored, the write fails with EFBIG instead of killing the child.
  const rlimit limit{4096, 4096};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const auto written = atomic_write(target, std::string(64 * 1024, 'x'));
  // The child succeeds only if the error is EFBIG, the directory holds just the target, and the
  // target still reads "old".
  return !written && written.error() == base::LibraryError::os(EFBIG) &&
         test::entry_names(dir) == std::vector<std::string>{target.filename().string()} &&
         test::read_bytes(target) == "old";
}

TEST_F(AtomicWrite, FailedWriteRemovesTheTemporary) {
  const fs::path target = dir_ / "note.md";
  test::write_bytes(target, "old");
  // The child maps the result to exit code 0 or 1, because EXPECT_EXIT can only see the exit
  // status.
  EXPECT_EXIT(std::exit(write_fails_under_size_limit(dir_, target) ? 0 : 1),
              ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace twe::library
