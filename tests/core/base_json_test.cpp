/*
 * Tests the JSON helpers. Both dumpers must keep insertion order and write ill-formed UTF-8 as
 * replacement characters. parse_json must keep key order, refuse trailing text, comments and
 * duplicate keys, and report a line and column with each error.
 */
#include "core/base/json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace twe::base {
namespace {

using ::testing::HasSubstr;

TEST(JsonDump, PrettyAndCompactKeepKeyOrder) {
  // Keys are inserted out of alphabetical order, so a dump that sorted them would fail.
  Json value = Json::object();
  value["zeta"] = "笔记";
  value["alpha"] = nullptr;
  value["list"] = Json::array();
  value["nested"] = Json{{"b", 1}, {"a", true}};
  value["items"] = Json::array({1, "two"});

  EXPECT_EQ(dump_compact(value), R"({"zeta":"笔记","alpha":null,"list":[],)"
                                 R"("nested":{"b":1,"a":true},"items":[1,"two"]})");
  // Pretty output indents by two spaces, puts a space after each colon and keeps an empty array on
  // one line.
  EXPECT_EQ(dump_pretty(value), "{\n"
                                "  \"zeta\": \"笔记\",\n"
                                "  \"alpha\": null,\n"
                                "  \"list\": [],\n"
                                "  \"nested\": {\n"
                                "    \"b\": 1,\n"
                                "    \"a\": true\n"
                                "  },\n"
                                "  \"items\": [\n"
                                "    1,\n"
                                "    \"two\"\n"
                                "  ]\n"
                                "}");
}

TEST(JsonDump, WritesIllFormedBytesAsReplacementCharacters) {
  const Json value = {{"name", "a\xFF"
                               "b"}};
  // The single bad byte becomes the three bytes of a replacement character, and the bytes around
  // it stay as they are.
  EXPECT_EQ(dump_compact(value), "{\"name\":\"a\xEF\xBF\xBD"
                                 "b\"}");
  EXPECT_EQ(dump_pretty(value), "{\n  \"name\": \"a\xEF\xBF\xBD"
                                "b\"\n}");
}

TEST(ParseJson, ReadsAValueKeepingKeyOrder) {
  // Surrounding spaces, CR, LF and tab are allowed and dropped.
  const auto parsed = parse_json(" {\"b\": [1, {\"x\": 1}, {\"x\": 2}], \"a\": {\"x\": 3}}\r\n\t ");
  ASSERT_TRUE(parsed) << parsed.error().text();
  EXPECT_EQ(dump_compact(*parsed), R"({"b":[1,{"x":1},{"x":2}],"a":{"x":3}})");
}

struct RefusedCase {
  const char* text;
  const char* message_part;
};

class ParseJsonRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ParseJsonRefuses, WithTheReadersPosition) {
  const auto parsed = parse_json(GetParam().text);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().kind(), LibraryError::Kind::Json);
  // Only part of the message is matched, so the wording around the position may vary.
  EXPECT_THAT(parsed.error().text(), HasSubstr(GetParam().message_part)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseJsonRefuses,
    ::testing::Values(
        RefusedCase{"{\"a\": 1,\n  \"b\": tru}", "line 2, column 11"},
        RefusedCase{"{\"a\": 1} x", "line 1, column 10"},
        RefusedCase{"{\"a\": 1}\n{}", "line 2, column 1"}, RefusedCase{"", "line 1, column 1"},
        RefusedCase{"[1, 2] // note", "line 1, column 8"},
        RefusedCase{"{\"a\": 1, \"a\": 2}",
                    "parse error at line 1, column 12: duplicate key \"a\""},
        RefusedCase{"{\"k\": {\"x\": 1, \"y\\\"\": {}, \"z\": 3},\n \"outer\": [{\"q\": 1,\n "
                    "\"q\": 2}]}",
                    "line 3, column 4: duplicate key \"q\""},
        RefusedCase{"{\"a\\u0062\": 1, \"ab\": 2}", "line 1, column 19: duplicate key \"ab\""},
        // The repeat is seen before the missing ":"; strings inside arrays are no keys.
        RefusedCase{"{\"a\":1,\"a\"}", "line 1, column 10: duplicate key \"a\""},
        RefusedCase{"{\"a\":[\"a\"],\"a\":1}", "line 1, column 14: duplicate key \"a\""}));

} // namespace
} // namespace twe::base
