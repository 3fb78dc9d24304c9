#include "core/shell/page_json.h"

#include <gtest/gtest.h>

#include <string>

namespace twe::shell {
namespace {

std::string nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(PageJson, ReadsArgumentsAndRefusesWhatIsNotJson) {
  const auto arguments = parse_page_json(R"({"path":"a/b","ordered":["x","y"],"quit":true})");
  ASSERT_TRUE(arguments);
  EXPECT_EQ((*arguments)["ordered"][1], "y");

  for (const std::string text : {"", "{", "{\"path\":\"a\"} trailing", "{\"path\":\"\xff\"}",
                                 "{\"path\":\"\xc3\"}", R"({"path":"\udc00"})"}) {
    const auto refused = parse_page_json(text);
    ASSERT_FALSE(refused) << text;
    EXPECT_EQ(refused.error(), "the text is not JSON");
  }
}

// Past the limit the text is refused before parsing: a value 100000 levels
// deep is never built, so nothing can recurse through it.
TEST(PageJson, RefusesNestingBeyondTheLimit) {
  EXPECT_TRUE(parse_page_json(nested(kMaxPageJsonDepth)));
  EXPECT_TRUE(parse_page_json("{\"a\":" + nested(kMaxPageJsonDepth - 1) + "}"));
  for (const std::string text : {nested(kMaxPageJsonDepth + 1), nested(100000),
                                 std::string(100000, '{'), "{\"a\":" + nested(100000) + "}"}) {
    const auto refused = parse_page_json(text);
    ASSERT_FALSE(refused) << text.substr(0, 80);
    EXPECT_EQ(refused.error(), "the JSON is nested more than 64 levels deep");
  }
}

// Brackets inside strings, escaped quotes included, are text, not nesting.
TEST(PageJson, CountsNoBracketsInsideStrings) {
  const std::string brackets(100000, '[');
  const auto content = parse_page_json(R"({"content":"\")" + brackets + R"(\\","x":[]})");
  ASSERT_TRUE(content);
  EXPECT_EQ((*content)["content"], "\"" + brackets + "\\");
  EXPECT_EQ((*content)["x"], nlohmann::json::array());
}

} // namespace
} // namespace twe::shell
