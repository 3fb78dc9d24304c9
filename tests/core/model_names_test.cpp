/*
 * Checks validate_name against a table in which each name carries the error message it must
 * produce, or null when it must pass. The table shows the order of the checks: blank input is
 * rejected first (the full-width ideographic space and the no-break space count as blank), then
 * forbidden characters, and then a leading dot, which is looked for only after trimming.
 */
#include "core/library/names.h"

#include <gtest/gtest.h>

#include <string>

namespace twe::library {
namespace {

TEST(ValidateName, ChecksInOrderOnTheTrimmedName) {
  const struct {
    std::string name;
    const char* error; // null: accepted
  } cases[] = {
      {"", "名称不能为空"},
      {" \t\n ", "名称不能为空"},
      {"\u3000\u00a0", "名称不能为空"},
      {"a/b", "名称包含非法字符"},
      {"a\\b", "名称包含非法字符"},
      {"a:b", "名称包含非法字符"},
      {".a/b", "名称包含非法字符"}, // characters are checked before the leading dot
      {".hidden", "名称不能以 . 开头"},
      {"  .hidden", "名称不能以 . 开头"},
      {"\u3000.hidden", "名称不能以 . 开头"},
      {".", "名称不能以 . 开头"},
      {"Plan", nullptr},
      {" Plan 2 ", nullptr},
      {"v1.2.", nullptr},
      {"计划 · 草稿", nullptr},
      {"a|b*?<>\"", nullptr},
  };
  for (const auto& c : cases) {
    const auto result = validate_name(c.name);
    if (c.error == nullptr) {
      EXPECT_TRUE(result) << c.name;
    } else {
      // ASSERT rather than EXPECT: if a bad name is accepted, the test stops here, so error() is
      // never read from a successful result.
      ASSERT_FALSE(result) << c.name;
      EXPECT_EQ(result.error(), base::LibraryError::message(c.error)) << c.name;
    }
  }
}

} // namespace
} // namespace twe::library
