/*
 * Checks the compact JSON that to_json gives each library record: notes, nested notebooks, trash
 * items and version info. Keys come out in a fixed order, and absent optionals become null. Time
 * points are written in ISO 8601 with a +00:00 offset. The fraction of a second is shown with 3, 6
 * or 9 digits, whichever is the fewest that hold it, and is left out when it is zero.
 */
#include "core/library/records.h"

#include "core/base/json.h"

#include <gtest/gtest.h>

#include <chrono>

namespace twe::library {
namespace {

// 2024-02-29T13:05:09Z
constexpr std::int64_t kLeapDay = 1709211909;

// Builds a time point from Unix seconds plus extra nanoseconds; duration_cast truncates toward
// zero if the clock's tick is coarser than a nanosecond.
base::TimePoint at(std::int64_t epoch_seconds, std::int64_t nanos = 0) {
  return base::TimePoint(std::chrono::duration_cast<base::TimePoint::duration>(
      std::chrono::seconds(epoch_seconds) + std::chrono::nanoseconds(nanos)));
}

TEST(Records, NoteKeysInOrderWithOffsetTimes) {
  const LibraryNote note{
      "Work/计划", "计划", "Work", "document", "#f00", at(kLeapDay), at(kLeapDay, 123'456'000)};
  // 123'456'000 ns is written as .123456: the zeros in the last group of three digits are dropped,
  // and the whole second has no fraction at all.
  EXPECT_EQ(base::dump_compact(to_json(note)),
            R"({"id":"Work/计划","title":"计划","notebookPath":"Work","icon":"document",)"
            R"("colorHex":"#f00","createdAt":"2024-02-29T13:05:09+00:00",)"
            R"("modifiedAt":"2024-02-29T13:05:09.123456+00:00"})");

  const LibraryNote bare{"A/B", "B", "A", "star", std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(base::dump_compact(to_json(bare)),
            R"({"id":"A/B","title":"B","notebookPath":"A","icon":"star","colorHex":null,)"
            R"("createdAt":null,"modifiedAt":null})");
}

TEST(Records, NotebookNestsNotesAndChildren) {
  // A single nanosecond forces all nine fractional digits in modifiedAt below.
  const LibraryNote note{"A/B/n",      "n",          "A/B",          "document",
                         std::nullopt, std::nullopt, at(kLeapDay, 1)};
  const LibraryNotebook child{"A/B", "B", "A", "folder.fill", std::nullopt, {note}, {}};
  // A top-level notebook has a null parentPath. Children and notes are written as nested arrays,
  // and empty lists stay as [].
  const LibraryNotebook top{"A", "A", std::nullopt, "book", "#0f0", {}, {child}};
  EXPECT_EQ(base::dump_compact(to_json(top)),
            R"({"id":"A","name":"A","parentPath":null,"icon":"book","colorHex":"#0f0",)"
            R"("notes":[],"children":[{"id":"A/B","name":"B","parentPath":"A",)"
            R"("icon":"folder.fill","colorHex":null,"notes":[{"id":"A/B/n","title":"n",)"
            R"("notebookPath":"A/B","icon":"document","colorHex":null,"createdAt":null,)"
            R"("modifiedAt":"2024-02-29T13:05:09.000000001+00:00"}],"children":[]}]})");
}

TEST(Records, TrashItemAndVersionInfo) {
  const LibraryTrashItem item{"0b0e5ae2-8d36-4d5e-9c3c-0a5b8e7e2f11",
                              "notebook",
                              "A/B",
                              "B",
                              at(kLeapDay, 500'000'000),
                              std::nullopt};
  // Half a second keeps three digits, .500, because millisecond precision is enough to hold it.
  EXPECT_EQ(base::dump_compact(to_json(item)),
            R"({"id":"0b0e5ae2-8d36-4d5e-9c3c-0a5b8e7e2f11","kind":"notebook",)"
            R"("originalPath":"A/B","title":"B","trashedAt":"2024-02-29T13:05:09.500+00:00",)"
            R"("createdAt":null})");
  LibraryTrashItem created = item;
  // Sixty seconds earlier gives 13:04:09, with no fraction because the nanoseconds are zero.
  created.created_at = at(kLeapDay - 60);
  EXPECT_EQ(to_json(created).at("createdAt"), "2024-02-29T13:04:09+00:00");

  // Version info carries createdAt as a string that is passed through as it is, not a time point,
  // so it has no offset.
  const NoteVersionInfo version{"v-20240229-130509-123.md", "2024-02-29 13:05:09", 4096, "# Plan"};
  EXPECT_EQ(base::dump_compact(to_json(version)),
            R"({"id":"v-20240229-130509-123.md","createdAt":"2024-02-29 13:05:09",)"
            R"("size":4096,"preview":"# Plan"})");
}

} // namespace
} // namespace twe::library
