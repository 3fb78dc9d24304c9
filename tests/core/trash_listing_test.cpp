/*
 * Checks how list_trash reads the trash root and how empty_trash clears it, using entries written
 * straight to disk as well as ones made by the trash commands. make_entry creates a uuid-named
 * directory with a payload subdirectory and an optional meta.json. record builds a note record
 * whose id and originalPath derive from the title. titles returns the listed titles in response
 * order. The tests cover ordering by trash time, the exact shape of a listed item, skipping
 * damaged entries, and what emptying leaves behind.
 */
#include "core/base/time_format.h"
#include "core/base/uuid.h"
#include "core/library/listing.h"
#include "tests/core/fake_platform.h"
#include "tests/core/library_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace twe::shell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::write_bytes;

class TrashListing : public test::LibraryTest {
protected:
  json answer(std::string_view command, const json& args = json::object()) {
    const auto response = bridge_.call(command, args);
    EXPECT_TRUE(response) << command << ": " << response.error();
    return response ? json::parse(*response) : json();
  }

  // An entry with a payload directory and the given meta.json text (none when empty).
  std::string make_entry(const std::string& meta) {
    const std::string id = base::new_uuid();
    fs::create_directories(trash() / id / "payload");
    if (!meta.empty()) {
      write_bytes(trash() / id / "meta.json", meta);
    }
    return id;
  }

  // record("noon", "2024-03-01T12:00:00Z") gives id "x-noon", originalPath "A/noon" and title
  // "noon". created_at is inserted unquoted, so passing "null" writes a JSON null rather than a
  // string.
  static std::string record(const std::string& title, const std::string& trashed_at,
                            const std::string& created_at = "") {
    return R"({"id": "x-)" + title + R"(", "kind": "note", "originalPath": "A/)" + title +
           R"(", "title": ")" + title + R"(", "trashedAt": ")" + trashed_at + "\"" +
           (created_at.empty() ? "" : R"(, "createdAt": )" + created_at) + "}";
  }

  std::vector<std::string> titles() {
    std::vector<std::string> listed;
    for (const auto& item : answer("list_trash")) {
      listed.push_back(item["title"]);
    }
    return listed;
  }

  test::Bridge bridge_;
};

// The later of two moves made in a row is listed first.
TEST_F(TrashListing, TwoItemsTrashedInARowListTheLaterFirst) {
  make_note("Work/First");
  make_note("Work/Second");
  answer("move_note_to_trash", {{"path", "Work/First"}});
  answer("move_note_to_trash", {{"path", "Work/Second"}});
  EXPECT_EQ(titles(), (std::vector<std::string>{"Second", "First"}));
}

TEST_F(TrashListing, NewestFirstAcrossOffsetsAndFractions) {
  make_entry(record("noon", "2024-03-01T12:00:00Z"));
  make_entry(record("half-past", "2024-03-01T12:00:00.5Z"));
  // Times are compared as instants. 20:30+09:00 is 11:30 UTC, the earliest of all. Fractions down
  // to a microsecond order the rest: .5, .25, .000001, then whole noon.
  make_entry(record("east", "2024-03-01T20:30:00+09:00")); // 11:30 UTC
  make_entry(record("quarter-past", "2024-03-01T12:00:00.25Z"));
  make_entry(record("tiny-past", "2024-03-01T12:00:00.000001Z"));
  EXPECT_EQ(titles(),
            (std::vector<std::string>{"half-past", "quarter-past", "tiny-past", "noon", "east"}));
}

TEST_F(TrashListing, ItemRecordsCarryOffsetTimesAndTheKnownCreationTime) {
  const std::string id = make_entry(
      R"({"id": "rec", "kind": "notebook", "originalPath": "A/B", "title": "B",)"
      R"( "trashedAt": "2024-03-01T12:00:00.120Z", "createdAt": "2020-01-01T09:00:00+01:00",)"
      R"( "extra": true})");
  // The listing drops the unknown key extra and renders both times in UTC with +00:00. It keeps
  // the milliseconds .120 and moves createdAt from 09:00+01:00 to 08:00.
  EXPECT_EQ(
      bridge_.call("list_trash").value(),
      R"([{"id":"rec","kind":"notebook","originalPath":"A/B","title":"B",)"
      R"("trashedAt":"2024-03-01T12:00:00.120+00:00","createdAt":"2020-01-01T08:00:00+00:00"}])");
  // Listing leaves the entry on disk.
  EXPECT_TRUE(fs::exists(trash() / id));
}

TEST_F(TrashListing, WithoutARecordedCreationTimeThePayloadsCountsUnlessLater) {
  // Trashed long before the payload was made here: its birth time is not believable.
  make_entry(record("past", "2001-01-01T00:00:00Z"));
  // Neither record gives a creation time: past has no key, and future has null. The payload's
  // birth time is used only when it is not later than trashedAt. For past (2001) it is later, so
  // the result is null; for future (2200) it is used whenever the file system reports one.
  const std::string future = make_entry(record("future", "2200-01-01T00:00:00Z", "null"));
  const json items = answer("list_trash");
  ASSERT_EQ(items.size(), 2u);
  // Newest first, so the 2200 entry comes before the 2001 one.
  EXPECT_EQ(items[1]["title"], "past");
  EXPECT_EQ(items[1]["createdAt"], nullptr);
  EXPECT_EQ(items[0]["title"], "future");
  if (const auto born = library::file_created_at(trash() / future / "payload")) {
    EXPECT_EQ(items[0]["createdAt"], base::to_rfc3339(*born, base::UtcSuffix::Offset));
  } else {
    EXPECT_EQ(items[0]["createdAt"], nullptr);
  }
}

TEST_F(TrashListing, DamagedEntriesAreSkippedAndEmptyingRemovesThemButNotStrayFiles) {
  make_entry(record("good", "2024-03-01T12:00:00Z"));
  make_entry("");                              // no meta.json
  make_entry("{");                             // not JSON
  make_entry(R"({"id": "a", "id": "b"})");     // repeated key
  make_entry(record("bad-time", "yesterday")); // not a time
  make_entry(
      R"({"id": "a", "kind": "note", "originalPath": "A", "trashedAt": "2024-03-01T12:00:00Z"})");
  // A six-element array in record order is accepted as a record, which is why arr lists.
  make_entry(R"(["arr", "note", "A/arr", "arr", "2024-03-02T00:00:00Z", null])");
  write_bytes(trash() / "stray.txt", "left alone");
  // A regular file with a UUID name is not an entry.
  write_bytes(trash() / base::new_uuid(), "a file named like an entry");

  // The entries without meta.json, with bad JSON, with a repeated key, with a bad time and without
  // a title are all skipped.
  EXPECT_EQ(titles(), (std::vector<std::string>{"arr", "good"}));

  // Emptying removes the damaged directories too, leaving only the two regular files.
  EXPECT_EQ(answer("empty_trash"), nullptr);
  EXPECT_TRUE(answer("list_trash").empty());
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(trash())) {
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(test::read_bytes(trash() / "stray.txt"), "left alone");
}

TEST_F(TrashListing, EmptyingLeavesTheTargetsOfLinksAlone) {
  const fs::path outside = home_.path() / "outside";
  write_bytes(outside / "keep.md", "keep");
  // A UUID-named link to a directory outside the trash; emptying must leave the target's file in
  // place.
  fs::create_directory_symlink(outside, trash() / base::new_uuid());
  EXPECT_EQ(answer("empty_trash"), nullptr);
  EXPECT_EQ(test::read_bytes(outside / "keep.md"), "keep");
}

TEST_F(TrashListing, AMissingTrashRootIsMadeByTheCommands) {
  fs::remove_all(trash());
  // Both commands recreate a missing trash root rather than failing.
  EXPECT_TRUE(answer("list_trash").empty());
  EXPECT_TRUE(fs::is_directory(trash()));
  fs::remove_all(trash());
  EXPECT_EQ(answer("empty_trash"), nullptr);
  EXPECT_TRUE(fs::is_directory(trash()));
}

} // namespace
} // namespace twe::shell
