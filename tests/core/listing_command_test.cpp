/*
 * Tests the list_notebooks command through test::Bridge by comparing its whole JSON answer with an
 * exact string. The library is built with order files, notebook and note metadata, fixed
 * modification times and a name that is not valid UTF-8. Birth times cannot be set, so
 * mask_created checks each createdAt against the test's run time and then replaces it, leaving the
 * rest of the text comparable. A second test covers the empty library and a root that is a file
 * and not a directory.
 */
#include "core/base/time_format.h"
#include "tests/core/fake_platform.h"
#include "tests/core/library_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

namespace twe::shell {
namespace {

namespace fs = std::filesystem;
using test::write_bytes;

// UTIME_OMIT keeps the access time unchanged, so only the modification time is set, to the given
// seconds and nanoseconds. The zero flags make utimensat follow a link at `path`.
void set_modified(const fs::path& path, std::int64_t epoch_seconds, long nanos) {
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(epoch_seconds), nanos}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Birth times cannot be set: each "createdAt" must be null or a time of this
// test run with the "+00:00" offset, and is then replaced by "<created>".
std::string mask_created(const std::string& json, std::chrono::system_clock::time_point since) {
  // Group 2 matches only when createdAt is a string. A null value leaves it unmatched, so nulls
  // are masked without being checked.
  static const std::regex created(R"re("createdAt":("([^"]*)"|null))re");
  std::string masked;
  auto last = json.cbegin();
  // Copies the text between matches unchanged and puts the fixed "<created>" text in place of each
  // match, null ones included.
  for (std::sregex_iterator match(json.begin(), json.end(), created), end; match != end; ++match) {
    if ((*match)[2].matched) {
      const std::string text = (*match)[2];
      EXPECT_TRUE(text.ends_with("+00:00")) << text;
      const auto time = base::parse_rfc3339(text);
      // A five-second margin on either side allows for clock granularity and slow runs.
      EXPECT_TRUE(time && *time >= since - std::chrono::seconds(5) &&
                  *time <= std::chrono::system_clock::now() + std::chrono::seconds(5))
          << text;
    }
    masked.append(last, match->prefix().second);
    masked += R"("createdAt":"<created>")";
    last = match->suffix().first;
  }
  masked.append(last, json.cend());
  return masked;
}

class ListNotebooksCommand : public test::LibraryTest {};

TEST_F(ListNotebooksCommand, AnswersTheTreeAsCompactRecords) {
  const auto since = std::chrono::system_clock::now();
  make_notebook("Archive");
  write_bytes(root() / "Work" / ".notebook.json", R"({"icon": "briefcase", "colorHex": "#36f"})");
  // The expected answer has Plan and then Budget, once each: the missing "gone" and the repeated
  // "Plan" add nothing.
  write_bytes(root() / "Work" / ".order.json",
              R"({"notebooks": [], "notes": ["Plan", "gone", "Budget", "Plan"]})");
  const fs::path budget = make_note("Work/Budget", "# Budget");
  set_modified(budget / "Budget.md", 1709211909, 0);
  const fs::path plan = make_note("Work/Plan", "# Plan");
  // The expected answer shows this two-element array as the note's icon "star" and colour "#f00".
  write_bytes(plan / ".note.json", R"(["star", "#f00"])");
  // Half a second is written as ".500" in the expected answer, and Budget's zero nanoseconds give
  // no fraction at all.
  set_modified(plan / "Plan.md", 1709211909, 500'000'000);
  const fs::path draft = make_note("Work/Ideas/Draft");
  // 1'500'000 ns has no exact millisecond form, so the expected answer carries six digits:
  // ".001500".
  set_modified(draft / "Draft.md", 1709211909, 1'500'000);
  // The byte 0xff is not valid UTF-8, so this notebook is listed as "untitled", after Work and
  // Archive because the order file does not name it.
  const fs::path old = make_note("\xff/Old");
  // Zero seconds and zero nanoseconds give the epoch itself in the expected answer.
  set_modified(old / "Old.md", 0, 0);
  // The root holds notebooks only, and its "notes" entry leaves the answer unchanged.
  write_bytes(root() / ".order.json",
              R"({"notebooks": ["Work", "Archive"], "notes": ["ignored"]})");

  test::Bridge bridge;
  const auto answer = bridge.call("list_notebooks");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(
      mask_created(*answer, since),
      R"([{"id":"Work","name":"Work","parentPath":null,"icon":"briefcase","colorHex":"#36f",)"
      R"("notes":[{"id":"Work/Plan","title":"Plan","notebookPath":"Work","icon":"star",)"
      R"("colorHex":"#f00","createdAt":"<created>","modifiedAt":"2024-02-29T13:05:09.500+00:00"},)"
      R"({"id":"Work/Budget","title":"Budget","notebookPath":"Work","icon":"document",)"
      R"("colorHex":null,"createdAt":"<created>","modifiedAt":"2024-02-29T13:05:09+00:00"}],)"
      R"("children":[{"id":"Work/Ideas","name":"Ideas","parentPath":"Work",)"
      R"("icon":"folder.fill","colorHex":null,"notes":[{"id":"Work/Ideas/Draft",)"
      R"("title":"Draft","notebookPath":"Work/Ideas","icon":"document","colorHex":null,)"
      R"("createdAt":"<created>","modifiedAt":"2024-02-29T13:05:09.001500+00:00"}],)"
      R"("children":[]}]},)"
      R"({"id":"Archive","name":"Archive","parentPath":null,"icon":"folder.fill",)"
      R"("colorHex":null,"notes":[],"children":[]},)"
      R"({"id":"untitled","name":"untitled","parentPath":null,"icon":"folder.fill",)"
      R"("colorHex":null,"notes":[{"id":"untitled/Old","title":"Old",)"
      R"("notebookPath":"untitled","icon":"document","colorHex":null,)"
      R"("createdAt":"<created>","modifiedAt":"1970-01-01T00:00:00+00:00"}],"children":[]}])");
}

TEST_F(ListNotebooksCommand, EmptyLibraryAndUnlistableRoot) {
  test::Bridge bridge;
  // The command ignores arguments it does not use.
  EXPECT_EQ(bridge.call("list_notebooks", {{"ignored", true}}), "[]");

  // With a file where the root directory was, listing fails, and the error text is that of the
  // ENOTDIR OS error.
  fs::remove(root());
  write_bytes(root(), "not a directory");
  const auto answer = bridge.call("list_notebooks");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), base::LibraryError::os(ENOTDIR).text());
}

} // namespace
} // namespace twe::shell
