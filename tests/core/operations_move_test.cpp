/*
 * Checks the move_note and move_notebook commands end to end through the OperationsTest fixture.
 * Each test builds a library on disk with make_note, make_notebook and hand-written .order.json
 * files, sends one command through ok or error, and then inspects four things: the returned change
 * record (from, to, kind, before, after), the files, the order lists and the events recorded by
 * the platform fake. A move that changes a path sends the change text as an event to the other
 * window. A move that ends where it started sends nothing. Every refusal is compared against
 * snapshot() to show that no byte on disk changed.
 */
#include "tests/core/operations_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace twe::test {
namespace {

namespace fs = std::filesystem;

// Adds nothing to the fixture; it only groups the note-move cases.
class MoveNote : public OperationsTest {};

// Home already holds Plan, so the arriving note takes "Plan 2". Its directory, its markdown file
// and its heading all follow that name. The heading keeps its emphasis, so "# _Plan_" becomes "#
// _Plan 2_". The \r\n endings become \n in the written text, while "before" keeps the original
// bytes.
TEST_F(MoveNote, TakesAFreeNameRenamesItsFileAndRewritesItsHeading) {
  // With two labels, exactly one window other than the caller should receive the change.
  bridge.platform.labels = {"main", "content-1"};
  make_note("Work/Plan", "# _Plan_\r\nsteps\r\n");
  make_note("Home/Plan", "# Plan\n");
  // Work's list names Plan twice. Both entries go, leaving only Other.
  write_bytes(root() / "Work" / ".order.json",
              R"({"notebooks": [], "notes": ["Plan", "Other", "Plan"]})");
  write_bytes(root() / "Home" / ".order.json", R"({"notebooks": [], "notes": ["Plan"]})");

  const Json change = ok("move_note", {{"path", "Work/Plan"}, {"toNotebookPath", "Home"}});
  EXPECT_EQ(change.dump(), R"({"from":"Work/Plan","to":"Home/Plan 2","kind":"note",)"
                           R"("before":"# _Plan_\r\nsteps\r\n","after":"# _Plan 2_\nsteps\n"})");
  const fs::path moved = root() / "Home" / "Plan 2";
  EXPECT_FALSE(fs::exists(root() / "Work" / "Plan"));
  // The old Plan.md must not survive inside the renamed package.
  EXPECT_FALSE(fs::exists(moved / "Plan.md"));
  EXPECT_EQ(read_bytes(moved / "Plan 2.md"), "# _Plan 2_\nsteps\n");
  // The clash leaves the existing Home/Plan package untouched.
  EXPECT_EQ(read_bytes(root() / "Home" / "Plan" / "Plan.md"), "# Plan\n");
  EXPECT_EQ(order("Work"), Json::parse(R"({"notebooks": [], "notes": ["Other"]})"));
  // The arrival is appended after the entries already listed.
  EXPECT_EQ(order("Home"), Json::parse(R"({"notebooks": [], "notes": ["Plan", "Plan 2"]})"));
  ASSERT_EQ(bridge.platform.events.size(), 1u);
  EXPECT_EQ(bridge.platform.events[0].window, "content-1");
  // The event carries exactly the text that the command answered.
  EXPECT_EQ(bridge.platform.events[0].payload, change.dump());
}

// Without a clash, the name, path and text are kept even though the heading differs from the
// title. Home/Sub had no order file, so one is written listing only Plan, and Work's list ends up
// empty.
TEST_F(MoveNote, KeepsNameAndTextWhenTheNameIsFree) {
  make_note("Work/Plan", "# A heading of its own\n");
  make_notebook("Home/Sub");
  const Json change = ok("move_note", {{"path", "Work/Plan"}, {"toNotebookPath", "Home/Sub"}});
  EXPECT_EQ(change["to"], "Home/Sub/Plan");
  EXPECT_EQ(change["after"], "# A heading of its own\n");
  EXPECT_EQ(order("Home/Sub"), Json::parse(R"({"notebooks": [], "notes": ["Plan"]})"));
  EXPECT_EQ(order("Work"), Json::parse(R"({"notebooks": [], "notes": []})"));
}

// Moving into the note's own notebook answers from == to and before == after, writes nothing and
// tells no window, although a second window is open.
TEST_F(MoveNote, IntoItsOwnNotebookChangesNothing) {
  bridge.platform.labels = {"main", "content-1"};
  make_full_note("Work/Plan", "# Plan\n");
  const auto before = snapshot();
  const Json change = ok("move_note", {{"path", "Work/Plan"}, {"toNotebookPath", "Work"}});
  EXPECT_EQ(change["from"], change["to"]);
  EXPECT_EQ(change["before"], change["after"]);
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(bridge.platform.events.empty());
}

// Covers five refusals: a missing destination, a regular file as destination, an absolute path, a
// missing note and a null toNotebookPath. None of them may touch the disk.
TEST_F(MoveNote, RefusalsLeaveTheLibraryAlone) {
  make_full_note("Work/Plan", "# Plan\n");
  write_bytes(root() / "File", "not a notebook");
  const auto before = snapshot();
  // A missing directory and a plain file at the destination get the same message.
  EXPECT_EQ(error("move_note", {{"path", "Work/Plan"}, {"toNotebookPath", "Gone"}}),
            "目标笔记本不存在");
  EXPECT_EQ(error("move_note", {{"path", "Work/Plan"}, {"toNotebookPath", "File"}}),
            "目标笔记本不存在");
  EXPECT_EQ(error("move_note", {{"path", "Work/Plan"}, {"toNotebookPath", "/abs"}}),
            "无效的笔记库相对路径");
  EXPECT_EQ(error("move_note", {{"path", "Work/Gone"}, {"toNotebookPath", "Home"}}),
            "笔记不存在或已移到回收站");
  // For the null argument, only the presence of the argument's name in the message is checked.
  EXPECT_NE(error("move_note", {{"path", "Work/Plan"}, {"toNotebookPath", nullptr}})
                .find("toNotebookPath"),
            std::string::npos);
  EXPECT_EQ(snapshot(), before);
}

// Adds nothing to the fixture; it only groups the notebook-move cases.
class MoveNotebook : public OperationsTest {};

// A toParentPath of only spaces is trimmed to the root. X lands just before Z in the root list,
// giving A, X, Z, Work, although beforeNotebookPath is given as "Work/Z". Notebook changes carry
// null before and after.
TEST_F(MoveNotebook, ToTheRootJustBeforeASibling) {
  bridge.platform.labels = {"main", "content-1"};
  make_note("Work/X/Plan", "# Plan\n");
  make_notebook("A");
  make_notebook("Z");
  write_bytes(root() / ".order.json", R"({"notebooks": ["A", "Z", "Work"], "notes": []})");
  // X is listed twice in Work's list, and both entries are removed, leaving only Y.
  write_bytes(root() / "Work" / ".order.json", R"({"notebooks": ["X", "Y", "X"], "notes": []})");

  const Json change =
      ok("move_notebook",
         {{"path", "Work/X"}, {"toParentPath", "  "}, {"beforeNotebookPath", "Work/Z"}});
  EXPECT_EQ(change.dump(),
            R"({"from":"Work/X","to":"X","kind":"notebook","before":null,"after":null})");
  // The notes inside the notebook move with its directory.
  EXPECT_EQ(read_bytes(root() / "X" / "Plan" / "Plan.md"), "# Plan\n");
  EXPECT_EQ(order(), Json::parse(R"({"notebooks": ["A", "X", "Z", "Work"], "notes": []})"));
  EXPECT_EQ(order("Work"), Json::parse(R"({"notebooks": ["Y"], "notes": []})"));
  ASSERT_EQ(bridge.platform.events.size(), 1u);
  EXPECT_EQ(bridge.platform.events[0].payload, change.dump());
}

// Moving a notebook within its own parent keeps its path and only rewrites the list. Traced: A, B,
// C with C placed before A gives C, A, B. Placing A before the unlisted Q gives C, B, A. Placing C
// with no sibling gives B, A, C.
TEST_F(MoveNotebook, WithinItsParentOnlyReorders) {
  bridge.platform.labels = {"main", "content-1"};
  for (const char* name : {"A", "B", "C"}) {
    make_notebook(std::string("Work/") + name);
  }
  write_bytes(root() / "Work" / ".order.json", R"({"notebooks": ["A", "B", "C"], "notes": []})");

  const Json change =
      ok("move_notebook",
         {{"path", "Work/C"}, {"toParentPath", "Work"}, {"beforeNotebookPath", "Work/A"}});
  EXPECT_EQ(change["to"], "Work/C");
  EXPECT_EQ(order("Work"), Json::parse(R"({"notebooks": ["C", "A", "B"], "notes": []})"));
  // No event is sent, because no path changed.
  EXPECT_TRUE(bridge.platform.events.empty());
  // A sibling that is not listed, or none at all, puts it at the end.
  ok("move_notebook", {{"path", "Work/A"}, {"toParentPath", "Work"}, {"beforeNotebookPath", "Q"}});
  EXPECT_EQ(order("Work"), Json::parse(R"({"notebooks": ["C", "B", "A"], "notes": []})"));
  ok("move_notebook", {{"path", "Work/C"}, {"toParentPath", "Work"}});
  EXPECT_EQ(order("Work"), Json::parse(R"({"notebooks": ["B", "A", "C"], "notes": []})"));
  // The directory itself is still in place after the three reorders.
  EXPECT_TRUE(fs::is_directory(root() / "Work" / "C"));
}

// Home already has Plans, so the arrival becomes "Plans 2". Home's list already held a stale
// "Plans 2" ahead of Plans.
TEST_F(MoveNotebook, TakesAFreeNameAtItsNewParent) {
  make_notebook("Work/Plans");
  make_notebook("Home/Plans");
  write_bytes(root() / "Home" / ".order.json",
              R"({"notebooks": ["Plans 2", "Plans"], "notes": []})");
  const Json change = ok("move_notebook", {{"path", "Work/Plans"}, {"toParentPath", "Home"}});
  EXPECT_EQ(change["to"], "Home/Plans 2");
  EXPECT_TRUE(fs::is_directory(root() / "Home" / "Plans 2"));
  // A stale entry of the arriving name is dropped before it is appended.
  EXPECT_EQ(order("Home"), Json::parse(R"({"notebooks": ["Plans", "Plans 2"], "notes": []})"));
  EXPECT_EQ(order("Work"), Json::parse(R"({"notebooks": [], "notes": []})"));
}

// Refusals cover four situations: a target inside the moved notebook (" X " is trimmed to X, and
// "X/Y/" with its trailing slash is the same notebook), a parent below a missing directory, a
// missing source and a ".." path.
TEST_F(MoveNotebook, RefusalsLeaveTheLibraryAlone) {
  make_notebook("X/Y");
  make_notebook("XY");
  const auto before = snapshot();
  // Each row pairs the arguments with the exact expected message.
  const struct {
    Json args;
    std::string message;
  } cases[] = {
      {{{"path", "X"}, {"toParentPath", "X/Y"}}, "不能移动到自身或子笔记本下"},
      {{{"path", "X"}, {"toParentPath", " X "}}, "不能移动到自身或子笔记本下"},
      {{{"path", "X"}, {"toParentPath", "XY/Z"}}, "目标笔记本不存在"},
      {{{"path", "Gone"}, {"toParentPath", "XY"}}, "笔记本不存在"},
      {{{"path", "X/Y/"}, {"toParentPath", "X/Y/"}}, "不能移动到自身或子笔记本下"},
      {{{"path", "X"}, {"toParentPath", "../XY"}}, "无效的笔记库相对路径"},
  };
  for (const auto& c : cases) {
    // Printing the arguments identifies which row failed.
    EXPECT_EQ(error("move_notebook", c.args), c.message) << c.args.dump();
  }
  // The snapshot is compared before the one successful move, which is expected to change the disk.
  EXPECT_EQ(snapshot(), before);
  // XY only shares a prefix with X: it is a valid target.
  EXPECT_EQ(ok("move_notebook", {{"path", "X"}, {"toParentPath", "XY"}})["to"], "XY/X");
}

} // namespace
} // namespace twe::test
