/*
 * Tests the per-window draft journals. valid_window_label decides which labels may name a file.
 * write_window_drafts appends to or replaces Drafts/<label>.jsonl under the app support directory,
 * one newline-terminated record per call. read_window_drafts returns every window's journal, or
 * just one window's. The fixture creates the app support directory first, and all() reads every
 * journal back as label and text pairs in the order they are returned.
 */
#include "core/library/window_drafts.h"

#include "tests/core/files.h"
#include "tests/core/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

class WindowDraftsTest : public test::TempHomeTest {
protected:
  void SetUp() override { fs::create_directories(home_.app_support()); }
  fs::path journal(const std::string& label) const {
    return home_.app_support() / "Drafts" / (label + ".jsonl");
  }
  std::vector<std::pair<std::string, std::string>> all() const {
    std::vector<std::pair<std::string, std::string>> found;
    auto read = read_window_drafts();
    EXPECT_TRUE(read.has_value());
    for (auto& window : *read) {
      found.emplace_back(window.label, window.journal);
    }
    return found;
  }
};

TEST(WindowDraftLabels, OnlyWindowLabelsBecomeFileNames) {
  // A label is main, or content- followed by ASCII letters, digits, - or _. Case changes, dots,
  // slashes, non-ASCII, a trailing newline and a 65-character suffix are all refused.
  for (const char* good : {"main", "content-1", "content-a_B-9", "content-0123456789abcdef"}) {
    EXPECT_TRUE(valid_window_label(good)) << good;
  }
  for (const char* bad : {"", "Main", "content-", "content-../x", "content-a/b", "other",
                          "content-a.b", "content-\xE4\xB8\xAD", "main\n"}) {
    EXPECT_FALSE(valid_window_label(bad)) << bad;
  }
  EXPECT_FALSE(valid_window_label("content-" + std::string(65, 'a')));
}

TEST_F(WindowDraftsTest, AppendsReplacesAndRemovesJournals) {
  EXPECT_TRUE(all().empty());
  // true replaces the journal with the record, false appends to it; either way the record gets a
  // trailing newline.
  ASSERT_TRUE(write_window_drafts("main", R"({"snapshot":[]})", true));
  ASSERT_TRUE(write_window_drafts("main", R"({"path":"N/a","changes":[1]})", false));
  ASSERT_TRUE(write_window_drafts("content-2", "B", false));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"content-2", "B\n"}, {"main", "{\"snapshot\":[]}\n{\"path\":\"N/a\",\"changes\":[1]}\n"}};
  EXPECT_EQ(all(), expected);
  ASSERT_TRUE(write_window_drafts("main", "S", true));
  EXPECT_EQ(test::read_bytes(journal("main")), "S\n");
  // Replacing with an empty record deletes the journal file.
  ASSERT_TRUE(write_window_drafts("main", "", true));
  EXPECT_FALSE(fs::exists(journal("main")));
  ASSERT_TRUE(write_window_drafts("main", "", true)) << "removing a missing journal is no failure";
}

TEST_F(WindowDraftsTest, ARecordNeverGluesOntoALineCutByACrash) {
  ASSERT_TRUE(write_window_drafts("main", "first", false));
  // Simulates a write cut off mid-line, with no final newline.
  test::write_bytes(journal("main"), "first\n{\"cut");
  // The append first supplies the missing newline, so the cut line stays separate from the new
  // record.
  ASSERT_TRUE(write_window_drafts("main", "next", false));
  EXPECT_EQ(test::read_bytes(journal("main")), "first\n{\"cut\nnext\n");
}

TEST_F(WindowDraftsTest, RefusesBadLabelsAndRecordsAndTouchesNothing) {
  // Labels and records are checked before anything is created. Records holding a newline, a
  // carriage return or invalid UTF-8 are refused, and no Drafts directory appears.
  EXPECT_EQ(write_window_drafts("../main", "x", false).error().text(), "无效窗口标签");
  for (const char* record : {"a\nb", "a\rb", "\xFF"}) {
    EXPECT_EQ(write_window_drafts("main", record, false).error().text(), "草稿记录无效");
  }
  EXPECT_FALSE(fs::exists(home_.app_support() / "Drafts"));
}

TEST_F(WindowDraftsTest, ReadsOneWindowsJournalAlone) {
  ASSERT_TRUE(write_window_drafts("main", "M", false));
  ASSERT_TRUE(write_window_drafts("content-1", "C", false));
  const auto one = read_window_drafts("content-1");
  ASSERT_TRUE(one.has_value());
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ((*one)[0].label, "content-1");
  EXPECT_EQ((*one)[0].journal, "C\n");
  // An unknown but valid label gives an empty list, not an error.
  const auto none = read_window_drafts("content-2");
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(read_window_drafts("../main").error().text(), "无效窗口标签");
}

TEST_F(WindowDraftsTest, ReadingSkipsNamesThatAreNoWindowsJournal) {
  ASSERT_TRUE(write_window_drafts("main", "M", false));
  // Only .jsonl files named by a valid label are read; both of these are skipped.
  test::write_bytes(home_.app_support() / "Drafts" / "notes.txt", "x");
  test::write_bytes(home_.app_support() / "Drafts" / "other.jsonl", "x");
  const std::vector<std::pair<std::string, std::string>> expected = {{"main", "M\n"}};
  EXPECT_EQ(all(), expected);
}

} // namespace
} // namespace twe::library
