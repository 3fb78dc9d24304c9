#include "core/library/paths.h"
#include "core/shell/asset_scope.h"
#include "core/shell/open_address.h"
#include "tests/core/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace twe::shell {
namespace {

namespace fs = std::filesystem;

TEST(OpenAddress, OnlyMailTelephoneAndWebAddressesWithSomethingAfterThePrefix) {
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
  for (const auto& [address, allowed] : cases)
    EXPECT_EQ(is_openable_address(address), allowed) << address;
}

class AssetScopeTest : public twe::test::TempHomeTest {
protected:
  fs::path support() { return *library::app_support(); }
};

TEST_F(AssetScopeTest, ServesRegularFilesInsideTheApplicationSupportDirectoryOnly) {
  const fs::path image = support() / "Notebooks" / "A" / "N" / "assets" / "a #1.png";
  fs::create_directories(image.parent_path());
  std::ofstream(image) << "png";
  const fs::path outside = support().parent_path() / "outside.png";
  std::ofstream(outside) << "secret";
  fs::create_symlink(outside, support() / "Notebooks" / "link.png");
  fs::create_directories(support().parent_path() / "TarnwickEditorX");
  std::ofstream(support().parent_path() / "TarnwickEditorX" / "x.png") << "x";

  EXPECT_EQ(resolve_asset_path(image.native()), image);
  const std::string refused[] = {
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
  for (const auto& path : refused)
    EXPECT_FALSE(resolve_asset_path(path)) << path;
}

} // namespace
} // namespace twe::shell
