/*
 * Checks two gatekeeping rules of the shell: which addresses may be passed on to be opened, and
 * which file paths the asset reader will serve. The first test runs a table of addresses through
 * is_openable_address. The second builds a temporary application-support tree holding a regular
 * file, a fifo, a file outside the tree, a link leading out and a sibling directory with a similar
 * name. It then asserts that read_asset serves only the regular file inside the tree.
 */
#include "core/library/paths.h"
#include "core/shell/asset_scope.h"
#include "core/shell/open_address.h"
#include "tests/core/temp_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace twe::shell {
namespace {

namespace fs = std::filesystem;

TEST(OpenAddress, OnlyMailTelephoneAndWebAddressesWithSomethingAfterThePrefix) {
  // Each pair is an address and whether it must be accepted. The rows cover the scheme's letter
  // case, a leading space, an empty remainder and schemes other than web, mail and telephone.
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/a", true},
      {"http://localhost:8080", true},
      {"mailto:someone@example.org", true},
      {"tel:12345", true},
      {"https://a", false}, // the pattern needs a character after the host's first word
      {"https://", false},
      {"ftp://example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"HTTPS://example.org", false},
      {" https://example.org", false},
      {"https:///etc", false},
  };
  // The address is streamed into the failure message, so a failing row names itself.
  for (const auto& [address, allowed] : cases)
    EXPECT_EQ(is_openable_address(address), allowed) << address;
}

class AssetScopeTest : public twe::test::TempHomeTest {
protected:
  // The result of app_support() is dereferenced without a check, so the fixture must give it a
  // usable home.
  fs::path support() { return *library::app_support(); }
};

TEST_F(AssetScopeTest, ServesRegularFilesInsideTheApplicationSupportDirectoryOnly) {
  // The space and '#' in the file name show that the path is served exactly as given.
  const fs::path image = support() / "Notebooks" / "A" / "N" / "assets" / "a #1.png";
  fs::create_directories(image.parent_path());
  std::ofstream(image) << "png";
  // The outside file sits beside the support directory, so it can be reached only by climbing out
  // of it.
  const fs::path outside = support().parent_path() / "outside.png";
  std::ofstream(outside) << "secret";
  fs::create_symlink(outside, support() / "Notebooks" / "link.png");
  // This sibling's path starts with the same characters as the support directory, yet it must
  // still be refused below.
  fs::create_directories(support().parent_path() / "TarnwickEditorX");
  std::ofstream(support().parent_path() / "TarnwickEditorX" / "x.png") << "x";

  const auto served = read_asset(image.native());
  ASSERT_TRUE(served);
  EXPECT_EQ(served->path, image);
  EXPECT_EQ(served->bytes, "png");
  const fs::path fifo = support() / "Notebooks" / "A" / "N" / "assets" / "pipe.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string refused[] = {
      fifo.native(), // would block a reader forever
      outside.native(),
      (support() / "Notebooks" / "link.png").native(), // a link leading out
      (support() / "Notebooks" / ".." / ".." / "outside.png").native(),
      (support().parent_path() / "TarnwickEditorX" / "x.png")
          .native(), // a sibling sharing the prefix
      support().native(),
      (support() / "Notebooks").native(), // a directory
      (support() / "missing.png").native(),
      "relative/path.png",
  };
  // Every path in the list must give an empty result.
  for (const auto& path : refused)
    EXPECT_FALSE(read_asset(path)) << path;
}

} // namespace
} // namespace twe::shell
