#include "tests/core/operations_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace twe::test {
namespace {

namespace fs = std::filesystem;

// An operation that reads an order file, changes it and writes it back, with
// the directory (library-relative, "" for the root) whose order file cannot
// be read.
struct OrderReadCase {
  const char* name;
  const char* command;
  nlohmann::json args;
  const char* unreadable;
};

std::ostream& operator<<(std::ostream& out, const OrderReadCase& c) {
  return out << c.name;
}

class OrderRead : public OperationsTest, public ::testing::WithParamInterface<OrderReadCase> {
protected:
  void SetUp() override {
    for (const char* notebook : {"Work", "Diary"}) {
      write_bytes(make_notebook(notebook) / ".notebook.json",
                  R"({"icon": "folder.fill", "colorHex": null})");
    }
    make_full_note("Work/Plan", "# Plan\n");
    make_full_note("Work/Ideas", "# Ideas\n");
    make_full_note("Diary/Old", "# Old\n");
    write_bytes(root() / ".order.json", R"({"notebooks": ["Diary", "Work"], "notes": []})");
    write_bytes(root() / "Work/.order.json", R"({"notebooks": [], "notes": ["Ideas", "Plan"]})");
    write_bytes(root() / "Diary/.order.json", R"({"notebooks": [], "notes": ["Old"]})");
  }
};

// An order file that exists but cannot be read (here: a directory in its
// place, which reads fail with EISDIR) stops the operation with the system's
// error before anything changes, instead of being written back holding only
// the names the operation touched. Listing still falls back to empty lists.
TEST_P(OrderRead, AFailingReadStopsTheOperationAndChangesNothing) {
  const fs::path order = root() / GetParam().unreadable / ".order.json";
  fs::remove(order);
  fs::create_directory(order);
  const auto before = snapshot();

  EXPECT_EQ(error(GetParam().command, GetParam().args),
            std::strerror(EISDIR) + std::string(" (os error ") + std::to_string(EISDIR) + ")");
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(staged().empty());
  EXPECT_TRUE(bridge.call("list_notebooks"));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, OrderRead,
    ::testing::Values(
        OrderReadCase{
            "create_note", "create_note", {{"notebookPath", "Work"}, {"title", "New"}}, "Work"},
        OrderReadCase{"create_notebook", "create_notebook", {{"preferredName", "New"}}, ""},
        OrderReadCase{"create_nested_notebook",
                      "create_notebook",
                      {{"preferredName", "New"}, {"parentPath", "Work"}},
                      "Work"},
        OrderReadCase{
            "rename_note", "rename_note", {{"path", "Work/Plan"}, {"newTitle", "Plan B"}}, "Work"},
        OrderReadCase{
            "rename_notebook", "rename_notebook", {{"path", "Work"}, {"newName", "Job"}}, ""},
        OrderReadCase{"move_note_source",
                      "move_note",
                      {{"path", "Work/Plan"}, {"toNotebookPath", "Diary"}},
                      "Work"},
        OrderReadCase{"move_note_destination",
                      "move_note",
                      {{"path", "Work/Plan"}, {"toNotebookPath", "Diary"}},
                      "Diary"},
        OrderReadCase{"move_notebook_source",
                      "move_notebook",
                      {{"path", "Diary"}, {"toParentPath", "Work"}},
                      ""},
        OrderReadCase{"move_notebook_destination",
                      "move_notebook",
                      {{"path", "Diary"}, {"toParentPath", "Work"}},
                      "Work"},
        OrderReadCase{"move_notebook_in_place",
                      "move_notebook",
                      {{"path", "Work"}, {"beforeNotebookPath", "Diary"}},
                      ""},
        OrderReadCase{"reorder_notes",
                      "reorder_notes",
                      {{"notebookPath", "Work"}, {"ordered", {"Plan", "Ideas"}}},
                      "Work"},
        OrderReadCase{
            "reorder_notebooks", "reorder_notebooks", {{"ordered", {"Work", "Diary"}}}, ""},
        OrderReadCase{"copy_note_draft",
                      "copy_note_draft",
                      {{"path", "Work/Plan"}, {"title", "Copy"}, {"content", "# Copy\n"}},
                      "Work"}),
    [](const ::testing::TestParamInfo<OrderReadCase>& info) { return info.param.name; });

// A file that reads but holds no valid record is the default, as for a
// listing, and the operation's write replaces it.
TEST_F(OrderRead, ADamagedFileIsReplaced) {
  write_bytes(root() / "Work/.order.json", R"({"notes": ["Ideas", "Plan"]})");
  EXPECT_EQ(ok("create_note", {{"notebookPath", "Work"}, {"title", "New"}}), "Work/New");
  EXPECT_EQ(order("Work"), Json::parse(R"({"notebooks": [], "notes": ["New"]})"));
}

} // namespace
} // namespace twe::test
