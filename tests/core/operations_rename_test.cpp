/*
 * Tests rename_note and rename_notebook through the fixture, and calls library::rewrite_note_path
 * directly. A note rename moves the package directory and renames its markdown file. It rewrites
 * the title inside the heading's emphasis, carries the rest of the package along, and replaces
 * each order entry naming the old title. A name that trims to the current one answers from == to
 * and changes nothing. Real changes reach each window except the caller as "twe-path-changed"
 * events. Refusals are checked by message and by an unchanged snapshot().
 */
#include "core/library/rename_move.h"
#include "tests/core/operations_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace twe::test {
namespace {

namespace fs = std::filesystem;

class RenameNote : public OperationsTest {};

// "  Budget\t" is trimmed. Both Plan entries in the list become Budget in place, and the file in
// versions comes along unchanged.
TEST_F(RenameNote, RenamesPackageFileHeadingAndOrder) {
  const fs::path plan = make_note("Work/Plan", "# **Plan**\nsteps\n");
  write_bytes(plan / "versions" / "v-20240101-000000-000.md", "old");
  write_bytes(root() / "Work" / ".order.json",
              R"({"notebooks": [], "notes": ["Plan", "Other", "Plan"]})");

  const Json change = ok("rename_note", {{"path", "Work/Plan"}, {"newTitle", "  Budget\t"}});
  EXPECT_EQ(change.dump(), R"({"from":"Work/Plan","to":"Work/Budget","kind":"note",)"
                           R"("before":"# **Plan**\nsteps\n","after":"# **Budget**\nsteps\n"})");
  const fs::path budget = root() / "Work" / "Budget";
  EXPECT_FALSE(fs::exists(plan));
  EXPECT_EQ(read_bytes(budget / "Budget.md"), "# **Budget**\nsteps\n");
  EXPECT_FALSE(fs::exists(budget / "Plan.md"));
  EXPECT_EQ(read_bytes(budget / "versions" / "v-20240101-000000-000.md"), "old");
  EXPECT_EQ(order("Work"), Json::parse(R"({"notebooks": [], "notes": ["Budget", "Other",
                                                                     "Budget"]})"));
}

// "#Plan" without a space is not taken as a heading. A new "# Budget" line goes above the
// untouched text, which keeps its missing final newline.
TEST_F(RenameNote, PutsAHeadingAboveTextWithoutOne) {
  make_note("Work/Plan", "#Plan\nsteps");
  const Json change = ok("rename_note", {{"path", "Work/Plan"}, {"newTitle", "Budget"}});
  EXPECT_EQ(change["after"], "# Budget\n#Plan\nsteps");
}

// " Plan " trims to the current name, so even the mismatched heading "Other title" is left as it
// is.
TEST_F(RenameNote, SameNameChangesNothingAndTellsNoWindow) {
  bridge.platform.labels = {"main", "content-1"};
  make_full_note("Work/Plan", "# Other title\n");
  const auto before = snapshot();

  const Json change = ok("rename_note", {{"path", "Work/Plan"}, {"newTitle", " Plan "}});
  EXPECT_EQ(change.dump(), R"({"from":"Work/Plan","to":"Work/Plan","kind":"note",)"
                           R"("before":"# Other title\n","after":"# Other title\n"})");
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(bridge.platform.events.empty());
}

// The third argument of ok is the calling window. Of the three labels, only main and content-2
// receive the event.
TEST_F(RenameNote, TellsOnlyTheOtherWindows) {
  bridge.platform.labels = {"main", "content-1", "content-2"};
  make_note("Work/Plan", "# Plan\n");
  const Json change =
      ok("rename_note", {{"path", "Work/Plan"}, {"newTitle", "Budget"}}, "content-1");
  ASSERT_EQ(bridge.platform.events.size(), 2u);
  for (const auto& event : bridge.platform.events) {
    EXPECT_NE(event.window, "content-1");
    EXPECT_EQ(event.name, "twe-path-changed");
    EXPECT_EQ(event.payload, change.dump());
  }
}

// Covers four failures: the name is taken, the name is blank, the name holds a slash, and the note
// is missing. Only the message for the missing newTitle argument is checked loosely, by mentioning
// the argument.
TEST_F(RenameNote, FailuresNameTheirCause) {
  make_full_note("Work/Plan", "# Plan\n");
  make_full_note("Work/Budget", "# Budget\n");
  const auto before = snapshot();
  EXPECT_EQ(error("rename_note", {{"path", "Work/Plan"}, {"newTitle", "Budget"}}),
            "同一笔记本下已存在同名笔记");
  EXPECT_EQ(error("rename_note", {{"path", "Work/Plan"}, {"newTitle", " "}}), "名称不能为空");
  EXPECT_EQ(error("rename_note", {{"path", "Work/Plan"}, {"newTitle", "a/b"}}), "名称包含非法字符");
  // The note is read first, so a missing note wins over a bad name.
  EXPECT_EQ(error("rename_note", {{"path", "Work/Gone"}, {"newTitle", ".x"}}),
            "笔记不存在或已移到回收站");
  EXPECT_NE(error("rename_note", {{"path", "Work/Plan"}}).find("newTitle"), std::string::npos);
  EXPECT_TRUE(bridge.platform.events.empty());
  EXPECT_EQ(snapshot(), before);
}

class RenameNotebook : public OperationsTest {};

// The non-ASCII name " 名字 " is trimmed and kept. Its order entry is replaced in place, and the
// notes inside move with the directory.
TEST_F(RenameNotebook, RenamesTheDirectoryAndItsOrderEntry) {
  bridge.platform.labels = {"main", "content-1"};
  make_note("Work/Plans/Budget", "# Budget\n");
  write_bytes(root() / "Work" / ".order.json", R"({"notebooks": ["Plans", "Other"], "notes": []})");

  const Json change = ok("rename_notebook", {{"path", "Work/Plans"}, {"newName", " 名字 "}});
  EXPECT_EQ(
      change.dump(),
      R"({"from":"Work/Plans","to":"Work/名字","kind":"notebook","before":null,"after":null})");
  EXPECT_EQ(read_bytes(root() / "Work" / "名字" / "Budget" / "Budget.md"), "# Budget\n");
  EXPECT_EQ(order("Work"), Json::parse(R"({"notebooks": ["名字", "Other"], "notes": []})"));
  ASSERT_EQ(bridge.platform.events.size(), 1u);
  EXPECT_EQ(bridge.platform.events[0].window, "content-1");
  EXPECT_EQ(bridge.platform.events[0].payload, change.dump());
}

// Keeping the same name answers the unchanged path, writes nothing and sends no event.
TEST_F(RenameNotebook, SameNameAnswersAnUnchangedPath) {
  bridge.platform.labels = {"main", "content-1"};
  make_notebook("Work");
  const auto before = snapshot();
  const Json change = ok("rename_notebook", {{"path", "Work"}, {"newName", "Work"}});
  EXPECT_EQ(change.dump(),
            R"({"from":"Work","to":"Work","kind":"notebook","before":null,"after":null})");
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(bridge.platform.events.empty());
}

// Covers a sibling clash, a missing notebook and a regular file. Unlike rename_note, the name is
// validated first, so ":" is refused even for a missing path.
TEST_F(RenameNotebook, RefusalsLeaveTheLibraryAlone) {
  make_notebook("Work");
  make_notebook("Home");
  write_bytes(root() / "File", "not a notebook");
  const auto before = snapshot();
  EXPECT_EQ(error("rename_notebook", {{"path", "Work"}, {"newName", "Home"}}),
            "同一级别下已存在同名笔记本");
  EXPECT_EQ(error("rename_notebook", {{"path", "Gone"}, {"newName", "New"}}), "笔记本不存在");
  EXPECT_EQ(error("rename_notebook", {{"path", "File"}, {"newName", "New"}}), "笔记本不存在");
  // The name is checked before the path.
  EXPECT_EQ(error("rename_notebook", {{"path", "Gone"}, {"newName", ":"}}), "名称包含非法字符");
  EXPECT_EQ(snapshot(), before);
}

// Only the last name changes; a path of one name is replaced whole.
TEST(RewriteNotePath, ReplacesTheLastName) {
  EXPECT_EQ(library::rewrite_note_path("Work/Plans/Budget", "Costs"), "Work/Plans/Costs");
  EXPECT_EQ(library::rewrite_note_path("Work", "Home"), "Home");
}

} // namespace
} // namespace twe::test
