/*
 * Tests new_uuid, whose output must be distinct lower-case hyphenated version-4 UUIDs. Also tests
 * is_uuid_text, which accepts the hyphenated and bare 32-digit forms in either case, the braced
 * hyphenated form and the lower-case urn:uuid: prefix, and refuses every other shape listed.
 */
#include "core/base/uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace twe::base {
namespace {

TEST(NewUuid, IsLowerCaseHyphenatedVersionFour) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string id = new_uuid();
    ASSERT_EQ(id.size(), 36u) << id;
    for (std::size_t at = 0; at < id.size(); ++at) {
      // Hyphens sit at indexes 8, 13, 18 and 23, splitting the 32 hex digits into groups of 8, 4,
      // 4, 4 and 12.
      if (at == 8 || at == 13 || at == 18 || at == 23) {
        EXPECT_EQ(id[at], '-') << id;
      } else {
        EXPECT_TRUE((id[at] >= '0' && id[at] <= '9') || (id[at] >= 'a' && id[at] <= 'f')) << id;
      }
    }
    // Index 14 is the version digit; index 19 holds the variant bits, which allow only 8, 9, a or
    // b.
    EXPECT_EQ(id[14], '4') << id;
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
    EXPECT_TRUE(is_uuid_text(id)) << id;
    seen.insert(id);
  }
  // All 64 ids must differ, since any repeat would shrink the set.
  EXPECT_EQ(seen.size(), 64u);
}

struct UuidTextCase {
  const char* text;
  bool accepted;
};

class IsUuidText : public ::testing::TestWithParam<UuidTextCase> {};

TEST_P(IsUuidText, AcceptsExactlyTheUsualForms) {
  EXPECT_EQ(is_uuid_text(GetParam().text), GetParam().accepted) << GetParam().text;
}

// Braces are accepted only around the hyphenated form, and the urn:uuid: prefix only in lower case
// and without braces. An extra character, a wrong length or a misplaced hyphen refuses the text.
INSTANTIATE_TEST_SUITE_P(
    Forms, IsUuidText,
    ::testing::Values(UuidTextCase{"67e55044-10b1-426f-9247-bb680e5fe0c8", true},
                      UuidTextCase{"67E55044-10B1-426F-9247-BB680E5FE0C8", true},
                      UuidTextCase{"67e5504410b1426f9247bb680e5fe0c8", true},
                      UuidTextCase{"67E5504410b1426F9247BB680E5FE0c8", true},
                      UuidTextCase{"{67e55044-10b1-426f-9247-bb680e5fe0c8}", true},
                      UuidTextCase{"urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8", true},
                      UuidTextCase{"", false}, UuidTextCase{"../x", false},
                      UuidTextCase{"67e5504410b1426f9247bb680e5fe0c", false},
                      UuidTextCase{"67e5504410b1426f9247bb680e5fe0c8a", false},
                      UuidTextCase{"67e55044-10b1-426f-9247-bb680e5fe0cg", false},
                      UuidTextCase{"67e5504-410b1-426f-9247-bb680e5fe0c8", false},
                      UuidTextCase{"67e55044-10b1-426f-9247_bb680e5fe0c8", false},
                      UuidTextCase{"{67e55044-10b1-426f-9247-bb680e5fe0c8", false},
                      UuidTextCase{"{67e5504410b1426f9247bb680e5fe0c8}", false},
                      UuidTextCase{"(67e55044-10b1-426f-9247-bb680e5fe0c8)", false},
                      UuidTextCase{"URN:UUID:67e55044-10b1-426f-9247-bb680e5fe0c8", false},
                      UuidTextCase{"urn:uuid:{67e55044-10b1-426f-9247-bb680e5fe0c8}", false},
                      UuidTextCase{"67e55044-10b1-426f-9247-bb680e5fe0c8/", false},
                      UuidTextCase{" 67e55044-10b1-426f-9247-bb680e5fe0c8", false}));

} // namespace
} // namespace twe::base
