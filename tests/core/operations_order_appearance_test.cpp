/*
 * Covers reorder_notes, reorder_notebooks and the icon and colour commands. The reorder commands
 * replace one list of a directory's .order.json exactly as given, and leave the other list alone.
 * The appearance commands trim their strings and keep whichever field they do not set. They write
 * .note.json or .notebook.json as two-space-indented JSON with icon before colorHex. Two
 * parameterised suites run the same setup once for each AppearanceCase row. The refusal tests
 * check the exact messages and an unchanged snapshot(), including the 128 KiB icon limit and a
 * metadata path occupied by a directory.
 */
#include "tests/core/operations_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace twe::test {
namespace {

namespace fs = std::filesystem;

// Adds nothing to the fixture; it only groups the reorder cases.
class Reorder : public OperationsTest {};

// The list is stored verbatim: the unknown "gone" and the repeated "b" both stay. The command
// answers null, and the notebooks list ["Sub"] is kept.
TEST_F(Reorder, ReplacesOneListAndKeepsTheOther) {
  make_notebook("Work");
  write_bytes(root() / "Work" / ".order.json", R"({"notebooks": ["Sub"], "notes": ["a", "b"]})");
  EXPECT_EQ(ok("reorder_notes", {{"notebookPath", "Work"}, {"ordered", {"b", "gone", "b"}}}),
            nullptr);
  EXPECT_EQ(order("Work"), Json::parse(R"({"notebooks": ["Sub"], "notes": ["b", "gone", "b"]})"));

  write_bytes(root() / ".order.json", R"({"notebooks": ["Work"], "notes": ["stray"]})");
  // A parentPath holding only a space reaches the root, yet " Work" below is refused. So a blank
  // parent counts as the root, but a named parent is not trimmed.
  EXPECT_EQ(ok("reorder_notebooks", {{"parentPath", " "}, {"ordered", {"Z", "Work"}}}), nullptr);
  EXPECT_EQ(order(), Json::parse(R"({"notebooks": ["Z", "Work"], "notes": ["stray"]})"));
  // With no parentPath the root is used, and an empty array empties its notebooks list while
  // "stray" stays under notes.
  ok("reorder_notebooks", {{"ordered", Json::array()}});
  EXPECT_EQ(order(), Json::parse(R"({"notebooks": [], "notes": ["stray"]})"));
  // Names with no directory behind them, such as "Sub 2", are stored too.
  ok("reorder_notebooks", {{"parentPath", "Work"}, {"ordered", {"Sub 2", "Sub"}}});
  EXPECT_EQ(order("Work"),
            Json::parse(R"({"notebooks": ["Sub 2", "Sub"], "notes": ["b", "gone", "b"]})"));
}

// A missing notebook and a regular file get the same message. Argument errors mention "ordered",
// and none of the refusals writes anything.
TEST_F(Reorder, RefusesMissingDirectoriesAndBadArguments) {
  make_notebook("Work");
  write_bytes(root() / "File", "");
  const auto before = snapshot();
  EXPECT_EQ(error("reorder_notes", {{"notebookPath", "Gone"}, {"ordered", {"a"}}}), "笔记本不存在");
  EXPECT_EQ(error("reorder_notes", {{"notebookPath", "File"}, {"ordered", {"a"}}}), "笔记本不存在");
  EXPECT_EQ(error("reorder_notebooks", {{"parentPath", "Gone"}, {"ordered", {"a"}}}),
            "父目录不存在");
  // The parent is resolved untrimmed.
  EXPECT_EQ(error("reorder_notebooks", {{"parentPath", " Work"}, {"ordered", {"a"}}}),
            "父目录不存在");
  // A single non-string element refuses the whole list.
  EXPECT_NE(
      error("reorder_notes", {{"notebookPath", "Work"}, {"ordered", {"a", 1}}}).find("ordered"),
      std::string::npos);
  EXPECT_NE(error("reorder_notebooks", {{"parentPath", "Work"}}).find("ordered"),
            std::string::npos);
  EXPECT_EQ(snapshot(), before);
}

// One row of a parameterised appearance test: the command, its arguments other than path, and the
// exact bytes expected in the metadata file afterwards.
struct AppearanceCase {
  const char* command;
  nlohmann::json args;  // besides "path"
  const char* expected; // the stored metadata afterwards
};

// Runs StoresTrimmedValues once per row given in the INSTANTIATE_TEST_SUITE_P call below.
class NoteAppearance : public OperationsTest,
                       public ::testing::WithParamInterface<AppearanceCase> {};

// The metadata starts as icon "star" and colour "#f00", so each row shows which field changed and
// which was kept. The comparison is byte for byte, down to the indentation and the absent trailing
// newline.
TEST_P(NoteAppearance, StoresTrimmedValues) {
  const fs::path plan = make_note("Work/Plan", "# Plan\n");
  write_bytes(plan / ".note.json", R"({"icon": "star", "colorHex": "#f00"})");
  nlohmann::json args = GetParam().args;
  args["path"] = "Work/Plan";
  EXPECT_EQ(ok(GetParam().command, args), nullptr);
  EXPECT_EQ(read_bytes(plan / ".note.json"), GetParam().expected);
}

// The rows show five rules. The icon is trimmed. The colour is trimmed. A blank or missing
// colorHex is stored as null. A colour is not checked for form, so "not a colour" is kept as
// given. set_note_appearance sets both fields, nulling the colour when none is passed. Rows are
// named Case0, Case1 and so on by index.
INSTANTIATE_TEST_SUITE_P(
    Changes, NoteAppearance,
    ::testing::Values(AppearanceCase{"set_note_icon",
                                     {{"icon", " book "}},
                                     "{\n  \"icon\": \"book\",\n  \"colorHex\": \"#f00\"\n}"},
                      AppearanceCase{"set_note_color",
                                     {{"colorHex", " #0a0 "}},
                                     "{\n  \"icon\": \"star\",\n  \"colorHex\": \"#0a0\"\n}"},
                      AppearanceCase{"set_note_color",
                                     {{"colorHex", "  "}},
                                     "{\n  \"icon\": \"star\",\n  \"colorHex\": null\n}"},
                      AppearanceCase{"set_note_color", nlohmann::json::object(),
                                     "{\n  \"icon\": \"star\",\n  \"colorHex\": null\n}"},
                      AppearanceCase{
                          "set_note_color",
                          {{"colorHex", "not a colour"}},
                          "{\n  \"icon\": \"star\",\n  \"colorHex\": \"not a colour\"\n}"},
                      AppearanceCase{"set_note_appearance",
                                     {{"icon", "book"}, {"colorHex", "#00f"}},
                                     "{\n  \"icon\": \"book\",\n  \"colorHex\": \"#00f\"\n}"},
                      AppearanceCase{"set_note_appearance",
                                     {{"icon", "book"}},
                                     "{\n  \"icon\": \"book\",\n  \"colorHex\": null\n}"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Runs the same kind of rows against a notebook's .notebook.json.
class NotebookAppearance : public OperationsTest,
                           public ::testing::WithParamInterface<AppearanceCase> {};

TEST_P(NotebookAppearance, StoresTrimmedValues) {
  const fs::path work = make_notebook("Work");
  write_bytes(work / ".notebook.json", R"({"icon": "star", "colorHex": "#f00"})");
  nlohmann::json args = GetParam().args;
  args["path"] = "Work";
  EXPECT_EQ(ok(GetParam().command, args), nullptr);
  EXPECT_EQ(read_bytes(work / ".notebook.json"), GetParam().expected);
}

// A leading tab is trimmed like a space, and an explicit null colour clears the stored one.
INSTANTIATE_TEST_SUITE_P(
    Changes, NotebookAppearance,
    ::testing::Values(AppearanceCase{"set_notebook_icon",
                                     {{"icon", "\tbook"}},
                                     "{\n  \"icon\": \"book\",\n  \"colorHex\": \"#f00\"\n}"},
                      AppearanceCase{"set_notebook_color",
                                     {{"colorHex", nullptr}},
                                     "{\n  \"icon\": \"star\",\n  \"colorHex\": null\n}"},
                      AppearanceCase{"set_notebook_color",
                                     {{"colorHex", "#123456"}},
                                     "{\n  \"icon\": \"star\",\n  \"colorHex\": \"#123456\"\n}"},
                      AppearanceCase{"set_notebook_appearance",
                                     {{"icon", "book"}},
                                     "{\n  \"icon\": \"book\",\n  \"colorHex\": null\n}"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Adds nothing to the fixture; it only groups the shared appearance cases.
class Appearance : public OperationsTest {};

// After a colour change on a note made with make_note, the package has assets and versions
// directories and an icon of "document". So the package and its default metadata are filled in
// before the colour is written.
TEST_F(Appearance, RepairsTheNotePackageFirst) {
  const fs::path plan = make_note("Work/Plan", "# Plan\n");
  ok("set_note_color", {{"path", "Work/Plan"}, {"colorHex", "#abc"}});
  EXPECT_TRUE(fs::is_directory(plan / "assets"));
  EXPECT_TRUE(fs::is_directory(plan / "versions"));
  EXPECT_EQ(read_bytes(plan / ".note.json"),
            "{\n  \"icon\": \"document\",\n  \"colorHex\": \"#abc\"\n}");
}

TEST_F(Appearance, RefusalsLeaveTheLibraryAlone) {
  make_full_note("Work/Plan", "# Plan\n");
  make_notebook("Work/Empty");
  const auto before = snapshot();
  // Each row names the command, its arguments and the exact message expected.
  const struct {
    const char* command;
    Json args;
    std::string message;
  } cases[] = {
      // A blank icon is refused before the path is looked at.
      {"set_note_icon", {{"path", ""}, {"icon", " \t"}}, "图标不能为空"},
      {"set_notebook_appearance", {{"path", "Gone"}, {"icon", ""}}, "图标不能为空"},
      {"set_note_icon", {{"path", "Work/Gone"}, {"icon", "book"}}, "笔记不存在"},
      {"set_note_color", {{"path", "Work/Empty"}, {"colorHex", "#fff"}}, "笔记不存在"},
      {"set_note_appearance", {{"path", "Work"}, {"icon", "book"}}, "笔记不存在"},
      {"set_notebook_icon", {{"path", "Work/Plan"}, {"icon", "book"}}, "笔记本不存在"},
      {"set_notebook_color", {{"path", "Gone"}}, "笔记本不存在"},
      {"set_notebook_color", {{"path", "a\\b"}}, "无效的笔记库相对路径"},
  };
  // Covers a blank icon, which is refused even for paths that do not exist, and a note path given
  // to a notebook command or the reverse, which reads as "not found". It also covers a backslash,
  // which makes the path invalid.
  for (const auto& c : cases) {
    EXPECT_EQ(error(c.command, c.args), c.message) << c.command << " " << c.args.dump();
  }
  // A missing icon argument is refused with a message naming it.
  EXPECT_NE(error("set_note_icon", {{"path", "Work/Plan"}}).find("icon"), std::string::npos);
  EXPECT_EQ(snapshot(), before);
}

// Every listing carries the icons, so a picture stored as one is limited:
// 131072 characters of data address at most, trimmed.
TEST_F(Appearance, RefusesAnIconPictureOver128KiB) {
  // The limit counts characters after trimming. The header is 22 characters, so largest is 22 +
  // 131050 = 131072 characters and is accepted, while over is 131073 and is refused by all four
  // icon commands.
  make_full_note("Work/Plan", "# Plan\n");
  const std::string header = "data:image/png;base64,";
  const std::string largest = header + std::string(131072 - header.size(), 'A');
  const std::string over = largest + "A";
  const auto before = snapshot();
  for (const char* command :
       {"set_note_icon", "set_note_appearance", "set_notebook_icon", "set_notebook_appearance"}) {
    // Notebook commands get the notebook path; note commands get the note path.
    const std::string path =
        std::string(command).find("notebook") != std::string::npos ? "Work" : "Work/Plan";
    EXPECT_EQ(error(command, {{"path", path}, {"icon", over}}), "图标图片不能超过 128 KB")
        << command;
  }
  // Compared whole, not printed: a difference would print the long icon.
  EXPECT_TRUE(snapshot() == before);

  // With one space on each side the argument is 131074 characters, and it is accepted because it
  // is measured after trimming.
  ok("set_note_icon", {{"path", "Work/Plan"}, {"icon", " " + largest + " "}});
  ok("set_notebook_icon", {{"path", "Work"}, {"icon", largest}});
  EXPECT_EQ(Json::parse(read_bytes(root() / "Work/Plan/.note.json")).at("icon"), largest);
  EXPECT_EQ(Json::parse(read_bytes(root() / "Work/.notebook.json")).at("icon"), largest);
}

// A metadata file that exists but cannot be read (a directory in its place)
// stops the change with the system's error instead of writing the defaults
// back over the icon or colour the change did not touch.
TEST_F(Appearance, AnUnreadableFileStopsAChangeAndIsLeftAsItIs) {
  // Directories take the place of .note.json and .notebook.json, so reading either fails with
  // EISDIR.
  const fs::path plan = make_full_note("Work/Plan", "# Plan\n");
  fs::remove(plan / ".note.json");
  fs::create_directory(plan / ".note.json");
  fs::create_directory(root() / "Work" / ".notebook.json");
  const auto before = snapshot();
  // The expected text is the system message for EISDIR followed by " (os error N)", N being its
  // number.
  const std::string unreadable =
      std::strerror(EISDIR) + std::string(" (os error ") + std::to_string(EISDIR) + ")";
  const struct {
    const char* command;
    Json args;
  } cases[] = {
      {"set_note_icon", {{"path", "Work/Plan"}, {"icon", "book"}}},
      {"set_note_color", {{"path", "Work/Plan"}, {"colorHex", "#fff"}}},
      {"set_notebook_appearance", {{"path", "Work"}, {"icon", "book"}}},
      {"set_notebook_color", {{"path", "Work"}, {"colorHex", "#fff"}}},
  };
  // Each command stops with that text, and the unchanged snapshot shows the directories were not
  // replaced by rewritten defaults.
  for (const auto& c : cases) {
    EXPECT_EQ(error(c.command, c.args), unreadable) << c.command;
  }
  EXPECT_EQ(snapshot(), before);
}

} // namespace
} // namespace twe::test
