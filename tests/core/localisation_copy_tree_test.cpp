/*
 * Checks copy_tree, which copies a file or a whole directory tree to a destination, creating
 * missing parent directories, and adds every copied byte to a running total passed by reference.
 * The fixture gives each test a temporary home and a total starting at zero, which tests preset to
 * probe the byte budget. Cases cover successful copies, refusal of links and special files
 * anywhere in the source, the budget check, and the errors for a missing source, a link as
 * destination and a destination without a parent.
 */
#include "core/transfer/markdown/image_localisation.h"

#include "tests/core/library_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace twe::transfer {
namespace {

using namespace std::string_literals;

namespace fs = std::filesystem;

class CopyTree : public test::TempHomeTest {
protected:
  // Resolves a relative name under the temporary home, so every test works only inside it.
  fs::path path(const char* relative) const { return home_.path() / relative; }
  std::uint64_t total_ = 0;
};

TEST_F(CopyTree, CopiesAFileTreeIntoMissingDirectories) {
  test::write_bytes(path("src/a.txt"), "alpha");
  test::write_bytes(path("src/sub/deeper/b.bin"), "b\0c"s);
  fs::create_directories(path("src/empty"));

  // Only the home exists beforehand, so copy_tree itself must create out, out/x and the nested
  // sub/deeper folders.
  ASSERT_TRUE(copy_tree(path("src"), path("out/x/copy"), total_));
  EXPECT_EQ(test::read_bytes(path("out/x/copy/a.txt")), "alpha");
  EXPECT_EQ(test::read_bytes(path("out/x/copy/sub/deeper/b.bin")), "b\0c"s);
  EXPECT_TRUE(fs::is_directory(path("out/x/copy/empty")));
  // The 5 bytes of "alpha" plus the 3 of "b\0c" (the s suffix keeps the NUL) make 8; directories
  // add nothing.
  EXPECT_EQ(total_, 8u);
}

TEST_F(CopyTree, CopiesASingleFile) {
  test::write_bytes(path("one.png"), "12345");
  total_ = 10;
  ASSERT_TRUE(copy_tree(path("one.png"), path("pkg/assets/x.png"), total_));
  EXPECT_EQ(test::read_bytes(path("pkg/assets/x.png")), "12345");
  // The total is added to, not reset: 10 preset plus 5 copied gives 15.
  EXPECT_EQ(total_, 15u);
}

TEST_F(CopyTree, RefusesSymbolicLinksAndSpecialFiles) {
  test::write_bytes(path("target.txt"), "t");
  test::write_bytes(path("src/a.txt"), "a");
  fs::create_symlink(path("target.txt"), path("src/link.txt"));
  // One link deep inside the tree fails the whole call, not just a link at the top.
  const auto nested = copy_tree(path("src"), path("out"), total_);
  ASSERT_FALSE(nested);
  EXPECT_EQ(nested.error().text(), "不支持符号链接或特殊文件");

  fs::create_symlink(path("target.txt"), path("top-link"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  for (const char* source : {"top-link", "fifo"}) {
    SCOPED_TRACE(source);
    const auto result = copy_tree(path(source), path("out2"), total_);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "不支持符号链接或特殊文件");
  }
  EXPECT_FALSE(fs::exists(path("out2")));
}

TEST_F(CopyTree, BudgetIsCheckedBeforeAFileIsWritten) {
  test::write_bytes(path("src/a.txt"), "aaaa");
  // byte_budget - 3 plus the 4-byte file overshoots by one, so the call fails and, as checked
  // next, out/a.txt was never written.
  total_ = byte_budget - 3;
  const auto result = copy_tree(path("src"), path("out"), total_);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text(), "单次操作最多支持 256 MB");
  EXPECT_FALSE(fs::exists(path("out/a.txt")));

  // With exactly 4 bytes of room the sum lands on byte_budget, which is accepted: the limit
  // includes the boundary.
  total_ = byte_budget - 4;
  ASSERT_TRUE(copy_tree(path("src"), path("out"), total_));
  EXPECT_EQ(total_, byte_budget);
}

TEST_F(CopyTree, SystemErrorsAndRefusedDestinations) {
  // A missing source is reported as an OS error carrying ENOENT rather than as a text message.
  const auto missing = copy_tree(path("nothing"), path("out"), total_);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind(), base::LibraryError::Kind::Os);
  EXPECT_EQ(missing.error().os_code(), ENOENT);

  test::write_bytes(path("file.txt"), "f");
  test::write_bytes(path("elsewhere.txt"), "e");
  fs::create_symlink(path("elsewhere.txt"), path("dest-link"));
  const auto onto_link = copy_tree(path("file.txt"), path("dest-link"), total_);
  ASSERT_FALSE(onto_link);
  EXPECT_EQ(onto_link.error().text(), "不能写入符号链接");
  // The link's target still holds its old byte, so copy_tree refuses before writing through the
  // link.
  EXPECT_EQ(test::read_bytes(path("elsewhere.txt")), "e");

  // The root has no parent folder to write into, so the path itself is rejected.
  const auto no_parent = copy_tree(path("file.txt"), "/", total_);
  ASSERT_FALSE(no_parent);
  EXPECT_EQ(no_parent.error().text(), "无效的写入路径");
}

} // namespace
} // namespace twe::transfer
