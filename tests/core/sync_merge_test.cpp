// Two machines editing one library, meeting through a bare repository.
#include "core/library/appearance.h"
#include "core/library/create_items.h"
#include "core/library/listing.h"
#include "core/library/metadata.h"
#include "core/library/rename_move.h"
#include "core/library/reorder.h"
#include "core/library/trash.h"
#include "core/sync/meaning_merge.h"
#include "core/transfer/backup/backup.h"
#include "tests/core/files.h"
#include "tests/core/sync_fixture.h"

#include <gmock/gmock.h>

namespace twe::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

std::string lines(std::initializer_list<std::string_view> items) {
  std::string text;
  for (const auto item : items) {
    text.append(item).append("\n");
  }
  return text;
}

class SyncMergeTest : public SyncTest {
protected:
  // A notebook "N" holding `notes` on machine a, synced to both machines.
  void start_with(std::initializer_list<std::pair<std::string_view, std::string>> notes) {
    use('a');
    ASSERT_TRUE(library::create_notebook("N", std::nullopt));
    for (const auto& [title, body] : notes) {
      ASSERT_TRUE(library::create_note("N", std::string(title)));
      save('a', "N/" + std::string(title), body);
    }
    converge();
  }

  void expect_same_libraries() {
    EXPECT_EQ(files('a'), files('b'));
    for (const auto& [path, bytes] : files('a')) {
      EXPECT_EQ(bytes.find("<<<<<<<"), std::string::npos) << path;
    }
  }
};

TEST_F(SyncMergeTest, EditsOfDifferentNotesMeet) {
  start_with({{"One", "one\n"}, {"Two", "two\n"}});
  EXPECT_EQ(text('b', "N/One"), "one\n");
  save('a', "N/One", "one from a\n");
  save('b', "N/Two", "two from b\n");
  const auto outcome = sync_on('a');
  EXPECT_TRUE(outcome.status.last_error == std::nullopt);
  sync_on('b');
  EXPECT_TRUE(sync_on('a').changed);
  for (const char machine : {'a', 'b'}) {
    EXPECT_EQ(text(machine, "N/One"), "one from a\n");
    EXPECT_EQ(text(machine, "N/Two"), "two from b\n");
  }
  expect_same_libraries();
  use('a');
  const auto status = sync::sync_status();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->ahead, 0);
  EXPECT_EQ(status->behind, 0);
  EXPECT_TRUE(status->last_sync.has_value());
  // The repository is no notebook of the listing, and no part of a backup.
  const auto listed = library::list_notebooks();
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ((*listed)[0].name, "N");
  const auto backup_file = home_.path() / "library.twebackup";
  const auto backed_up = transfer::backup(backup_file.string());
  ASSERT_TRUE(backed_up) << backed_up.error().text();
  const std::string backup_text = read_bytes(backup_file);
  EXPECT_NE(backup_text.find("N/One/One.md"), std::string::npos);
  EXPECT_EQ(backup_text.find(".git/"), std::string::npos);
}

TEST_F(SyncMergeTest, EditsOfOneNoteMergeWhenTheyDoNotOverlap) {
  start_with({{"Plan", lines({"# Plan", "1", "2", "3", "4", "5", "6", "7", "8"})}});
  save('a', "N/Plan", lines({"# Plan", "1 from a", "2", "3", "4", "5", "6", "7", "8"}));
  save('b', "N/Plan", lines({"# Plan", "1", "2", "3", "4", "5", "6", "7", "8 from b"}));
  converge();
  for (const char machine : {'a', 'b'}) {
    EXPECT_EQ(text(machine, "N/Plan"),
              lines({"# Plan", "1 from a", "2", "3", "4", "5", "6", "7", "8 from b"}));
  }
  use('a');
  EXPECT_THAT(sync::sync_status()->conflicts, IsEmpty());
  expect_same_libraries();
}

TEST_F(SyncMergeTest, OverlappingEditsKeepTheLocalTextAndCopyTheRemoteOne) {
  start_with({{"Plan", lines({"# Plan", "same"})}});
  save('a', "N/Plan", lines({"# Plan", "written on a"}));
  save('b', "N/Plan", lines({"# Plan", "written on b"}));
  sync_on('a');
  const auto outcome = sync_on('b');
  EXPECT_THAT(outcome.status.conflicts, ElementsAre("N/Plan 冲突副本"));
  EXPECT_EQ(text('b', "N/Plan"), lines({"# Plan", "written on b"}));
  // A copy is titled by its own name, as every copy of a note is.
  EXPECT_EQ(text('b', "N/Plan 冲突副本"), lines({"# Plan 冲突副本", "written on a"}));
  sync_on('a');
  EXPECT_EQ(text('a', "N/Plan"), lines({"# Plan", "written on b"}));
  EXPECT_EQ(text('a', "N/Plan 冲突副本"), lines({"# Plan 冲突副本", "written on a"}));
  EXPECT_THAT(library::read_order(root('a') / "N").notes, ElementsAre("Plan", "Plan 冲突副本"));
  expect_same_libraries();
}

TEST_F(SyncMergeTest, ARenamedNoteKeepsTheEditOfTheOtherSide) {
  start_with({{"Old", lines({"# Old", "a", "b", "c", "d", "e", "f"})}});
  use('a');
  ASSERT_TRUE(library::rename_note("N/Old", "New"));
  save('b', "N/Old", lines({"# Old", "a", "b", "c", "d", "e", "f edited on b"}));
  converge();
  for (const char machine : {'a', 'b'}) {
    EXPECT_FALSE(std::filesystem::exists(root(machine) / "N/Old")) << machine;
    EXPECT_THAT(text(machine, "N/New"), ::testing::HasSubstr("f edited on b")) << machine;
  }
  expect_same_libraries();
}

TEST_F(SyncMergeTest, ANotebookMadeOnBothSidesHoldsTheNotesOfBoth) {
  start_with({});
  use('a');
  ASSERT_TRUE(library::create_notebook("Work", std::nullopt));
  ASSERT_TRUE(library::create_note("Work", std::string("From a")));
  use('b');
  ASSERT_TRUE(library::create_notebook("Work", std::nullopt));
  ASSERT_TRUE(library::create_note("Work", std::string("From b")));
  converge();
  for (const char machine : {'a', 'b'}) {
    EXPECT_THAT(library::read_order(root(machine)).notebooks, ElementsAre("N", "Work"));
    EXPECT_THAT(library::read_order(root(machine) / "Work").notes,
                UnorderedElementsAre("From a", "From b"));
    EXPECT_EQ(text(machine, "Work/From b"), "# From b\n");
  }
  expect_same_libraries();
}

TEST_F(SyncMergeTest, AnEditWinsOverTheTrashOnEitherSide) {
  start_with({{"Kept", "kept\n"}, {"Other", "other\n"}});
  use('a');
  ASSERT_TRUE(library::move_note_to_trash("N/Kept"));
  save('b', "N/Kept", "edited on b\n");
  use('b');
  ASSERT_TRUE(library::move_note_to_trash("N/Other"));
  save('a', "N/Other", "edited on a\n");
  converge();
  for (const char machine : {'a', 'b'}) {
    EXPECT_EQ(text(machine, "N/Kept"), "edited on b\n") << machine;
    EXPECT_EQ(text(machine, "N/Other"), "edited on a\n") << machine;
    EXPECT_TRUE(std::filesystem::exists(root(machine) / "N/Kept/.note.json")) << machine;
  }
  expect_same_libraries();
}

TEST_F(SyncMergeTest, TheTrashOnOneSideRemovesTheWholeNoteOnTheOther) {
  start_with({{"Gone", "gone\n"}, {"Stays", "stays\n"}});
  use('a');
  ASSERT_TRUE(library::move_note_to_trash("N/Gone"));
  converge();
  EXPECT_FALSE(std::filesystem::exists(root('b') / "N/Gone"));
  use('b');
  const auto listed = library::list_notebooks();
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  ASSERT_EQ((*listed)[0].notes.size(), 1u);
  EXPECT_EQ((*listed)[0].notes[0].title, "Stays");
}

TEST_F(SyncMergeTest, OrderAndMetadataMergeByMeaning) {
  start_with({{"P", "p\n"}, {"Q", "q\n"}, {"R", "r\n"}});
  use('a');
  ASSERT_TRUE(library::reorder_notes("N", {"R", "P", "Q"}));
  ASSERT_TRUE(library::create_note("N", std::string("From a")));
  ASSERT_TRUE(library::set_note_appearance("N/P", {std::string("star"), std::nullopt}));
  use('b');
  ASSERT_TRUE(library::create_note("N", std::string("From b")));
  ASSERT_TRUE(library::move_note_to_trash("N/Q"));
  ASSERT_TRUE(library::set_note_appearance(
      "N/P", {std::nullopt, std::optional<std::optional<std::string>>(std::string("#ff0000"))}));
  converge();
  for (const char machine : {'a', 'b'}) {
    EXPECT_THAT(library::read_order(root(machine) / "N").notes,
                ElementsAre("R", "P", "Q", "From a", "From b"))
        << machine;
    const auto meta = library::read_note_meta(root(machine) / "N/P");
    EXPECT_EQ(meta.icon, "star");
    EXPECT_EQ(meta.color_hex, "#ff0000");
  }
  expect_same_libraries();
}

TEST(MeaningMerge, OrderListsKeepLocalOrderAndTakeTheRemoteAdditionsAndRemovals) {
  struct Case {
    std::vector<std::string> base, ours, theirs, merged;
  };
  const Case cases[] = {
      {{"a", "b"}, {"a", "b", "c"}, {"a", "b", "d"}, {"a", "b", "c", "d"}},
      {{"a", "b", "c"}, {"c", "b", "a"}, {"a", "c"}, {"c", "a"}},
      {{"a", "b"}, {"b", "a"}, {"x", "a", "b"}, {"b", "x", "a"}},
      // Only the remote side reordered: its order stands.
      {{"a", "b", "c"}, {"a", "b", "c", "d"}, {"c", "a", "b"}, {"c", "a", "b", "d"}},
      {{}, {"a"}, {"a", "b"}, {"a", "b"}},
      {{"a"}, {"a", "a"}, {"a"}, {"a"}},
  };
  for (const auto& c : cases) {
    auto order = [](const std::vector<std::string>& notes) {
      return base::dump_pretty(base::Json{{"notebooks", base::Json::array()}, {"notes", notes}});
    };
    EXPECT_EQ(sync::merge_order_text(order(c.base), order(c.ours), order(c.theirs)),
              order(c.merged));
  }
  // A missing or broken side counts as empty.
  EXPECT_EQ(sync::merge_order_text(std::nullopt, std::string("{\"notes\":[\"a\"]}"), "not json"),
            base::dump_pretty(base::Json{{"notebooks", base::Json::array()}, {"notes", {"a"}}}));
}

TEST(MeaningMerge, RecordFieldsTakeTheChangedSideOrTheNewer) {
  const std::string base = R"({"icon":"document","colorHex":null})";
  const std::string ours = R"({"icon":"star","colorHex":null})";
  const std::string theirs = R"({"icon":"book","colorHex":"#00ff00"})";
  EXPECT_EQ(sync::merge_record_text(base, ours, theirs, false),
            base::dump_pretty(base::Json{{"icon", "star"}, {"colorHex", "#00ff00"}}));
  EXPECT_EQ(sync::merge_record_text(base, ours, theirs, true),
            base::dump_pretty(base::Json{{"icon", "book"}, {"colorHex", "#00ff00"}}));
}

} // namespace
} // namespace twe::test
