/*
 * Checks read_content_window_request, which turns a JSON request for a content window into a
 * label, a query and a title. Any label, address or field type outside narrow patterns is refused
 * with a fixed message. The tests feed it built messages and compare either the parsed fields or
 * the refusal text.
 */
#include "core/shell/content_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace twe::shell {
namespace {

// Always supplies a title, so only the label and url vary between cases.
nlohmann::json request(const std::string& label, const std::string& url) {
  return {{"label", label}, {"url", url}, {"title", "周报"}};
}

TEST(ContentWindow, KeepsTheLabelAndTheBootstrapParameterOfTheInterface) {
  const auto read = read_content_window_request(
      request("content-lq2x9k-ab12", "/?bootstrap=note%3AA%2F%E5%91%A8"));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->label, "content-lq2x9k-ab12");
  // The query keeps its leading '?' and stays percent-encoded, exactly as sent.
  EXPECT_EQ(read->query, "?bootstrap=note%3AA%2F%E5%91%A8");
  EXPECT_EQ(read->title, "周报");

  // The bare root gives an empty query, and a missing title falls back to the application's
  // default name.
  const auto root = read_content_window_request({{"label", "content-1"}, {"url", "/"}});
  ASSERT_TRUE(root);
  EXPECT_EQ(root->query, "");
  EXPECT_EQ(root->title, "TarnwickEditor");
}

TEST(ContentWindow, RefusesLabelsThatAreNotContentLabels) {
  // After "content-", a label may hold only lowercase letters, digits and hyphens, from 1 to 64 of
  // them. So uppercase, a slash, a space, a prefix before "content", 65 characters and non-ASCII
  // bytes are all refused.
  for (const std::string& label : std::vector<std::string>{
           "main", "content-", "content-A", "content-a/b", "content-a b", "x-content-1",
           "content-" + std::string(65, 'a'), "content-\xe5\x91\xa8"}) {
    const auto read = read_content_window_request(request(label, "/"));
    ASSERT_FALSE(read) << label;
    EXPECT_EQ(read.error(), "the window label is refused");
  }
  EXPECT_TRUE(read_content_window_request(request("content-" + std::string(64, 'a'), "/")));
}

TEST(ContentWindow, RefusesAddressesOutsideTheInterfaceRoot) {
  // Only "/" is accepted, with at most one bootstrap parameter whose escapes are well formed and
  // which holds no raw slash. Other paths, other hosts, extra parameters, fragments and other
  // schemes are refused.
  for (const std::string url :
       {"", "https://example.org/", "//example.org/?bootstrap=trash", "/asset?path=/etc/passwd",
        "/index.html", "/?bootstrap=trash&token=x", "/?bootstrap=trash#x", "/?bootstrap=a/b",
        "/?bootstrap=%2", "/?bootstrap=%zz", "/?window=main", "javascript:alert(1)"}) {
    const auto read = read_content_window_request(request("content-1", url));
    ASSERT_FALSE(read) << url;
    EXPECT_EQ(read.error(), "the window address is refused");
  }
}

TEST(ContentWindow, RefusesMessagesWithoutTheFields) {
  // A message that is not an object, lacks a label or url, or has a url that is not a string is
  // refused.
  EXPECT_FALSE(read_content_window_request(nlohmann::json::array()));
  EXPECT_FALSE(read_content_window_request({{"url", "/"}}));
  EXPECT_FALSE(read_content_window_request({{"label", "content-1"}}));
  EXPECT_FALSE(read_content_window_request({{"label", "content-1"}, {"url", 7}}));
}

} // namespace
} // namespace twe::shell
