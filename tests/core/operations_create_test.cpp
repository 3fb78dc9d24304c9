/*
 * Exercises create_note and create_notebook through the bridge. Both pick the first free name on
 * disk by adding " 2", " 3" and so on. Both create a missing parent notebook, append the new entry
 * to the parent's .order.json and answer with the library-relative path. Refused calls, whether
 * from bad names, bad paths or bad argument types, leave the library snapshot unchanged.
 */
#include "tests/core/operations_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace twe::test {
namespace {

namespace fs = std::filesystem;

class CreateNote : public OperationsTest {};

TEST_F(CreateNote, UntitledNotesTakeFreeNamesAtTheEndOfTheOrder) {
  make_notebook("Work");
  // The order already names a note that does not exist on disk. The free name still starts from
  // the plain default, and the final order shows that the stale entry does not keep its place
  // ahead of it.
  write_bytes(root() / "Work" / ".order.json", R"({"notebooks": [], "notes": ["未命名笔记 2"]})");

  EXPECT_EQ(ok("create_note", {{"notebookPath", "Work"}}), "Work/未命名笔记");
  // A missing title, a null one or a blank one all fall back to the default untitled name.
  EXPECT_EQ(ok("create_note", {{"notebookPath", "Work"}, {"title", nullptr}}), "Work/未命名笔记 2");
  // A blank title after two notes gives the third free default name.
  EXPECT_EQ(ok("create_note", {{"notebookPath", "Work"}, {"title", " \t"}}), "Work/未命名笔记 3");

  EXPECT_EQ(order("Work"), Json::parse(R"({"notebooks": [], "notes": ["未命名笔记", "未命名笔记 2",
                                                                    "未命名笔记 3"]})"));
  const fs::path third = root() / "Work" / "未命名笔记 3";
  EXPECT_EQ(read_bytes(third / "未命名笔记 3.md"), "# 未命名笔记 3\n");
  EXPECT_TRUE(fs::is_directory(third / "assets"));
  EXPECT_TRUE(fs::is_directory(third / "versions"));
  EXPECT_EQ(read_bytes(third / ".note.json"),
            "{\n  \"icon\": \"document\",\n  \"colorHex\": null\n}");
}

TEST_F(CreateNote, MakesAMissingNotebookWithItsMetadata) {
  // Doubled and trailing slashes are accepted. The answer joins the notebook path as given to the
  // name with a slash, while the directory is Work/Plans.
  EXPECT_EQ(ok("create_note", {{"notebookPath", "Work//Plans/"}, {"title", "名字"}}),
            "Work//Plans//名字");
  const fs::path notebook = root() / "Work" / "Plans";
  EXPECT_EQ(read_bytes(notebook / ".notebook.json"),
            "{\n  \"icon\": \"folder.fill\",\n  \"colorHex\": null\n}");
  EXPECT_EQ(read_bytes(notebook / "名字" / "名字.md"), "# 名字\n");
  // An existing `.notebook.json` is kept, even a damaged one.
  write_bytes(notebook / ".notebook.json", "broken");
  ok("create_note", {{"notebookPath", "Work/Plans"}, {"title", "名字"}});
  EXPECT_EQ(read_bytes(notebook / ".notebook.json"), "broken");
  EXPECT_EQ(read_bytes(notebook / "名字 2" / "名字 2.md"), "# 名字 2\n");
}

TEST_F(CreateNote, UsesTheTitleUntrimmedAndAvoidsAnyEntry) {
  make_notebook("Work");
  write_bytes(root() / "Work" / "名字", "a file in the way");
  // A plain file already named 名字 counts as taken, so the note becomes "名字 2".
  EXPECT_EQ(ok("create_note", {{"notebookPath", "Work"}, {"title", "名字"}}), "Work/名字 2");
  // The title is not trimmed, so " 名字 " is a different, free name and its heading keeps the
  // spaces.
  EXPECT_EQ(ok("create_note", {{"notebookPath", "Work"}, {"title", " 名字 "}}), "Work/ 名字 ");
  EXPECT_EQ(read_bytes(root() / "Work" / " 名字 " / " 名字 .md"), "#  名字 \n");
}

TEST_F(CreateNote, RefusesBadNamesAndPathsWithoutTouchingTheLibrary) {
  make_note("Work/Plan", "# Plan\n");
  // A directory link to Work, used below to show that a path through a link is refused.
  fs::create_directory_symlink(root() / "Work", root() / "Link");
  const auto before = snapshot();
  const struct {
    Json args;
    std::string message;
  } cases[] = {
      {{{"notebookPath", "Work"}, {"title", "a/b"}}, "名称包含非法字符"},
      {{{"notebookPath", "Work"}, {"title", " .hidden"}}, "名称不能以 . 开头"},
      {{{"notebookPath", "Work"}, {"title", "a:b"}}, "名称包含非法字符"},
      {{{"notebookPath", "../Work"}}, "无效的笔记库相对路径"},
      {{{"notebookPath", ""}}, "无效的笔记库相对路径"},
      {{{"notebookPath", "Link/Sub"}}, "笔记库路径不能经过符号链接"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error("create_note", c.args), c.message) << c.args.dump();
  }
  // Argument errors name the key and never reach the body.
  EXPECT_NE(error("create_note", {{"notebookPath", nullptr}}).find("notebookPath"),
            std::string::npos);
  EXPECT_NE(error("create_note", {{"notebookPath", "Work"}, {"title", 3}}).find("title"),
            std::string::npos);
  EXPECT_EQ(snapshot(), before);
}

class CreateNotebook : public OperationsTest {};

TEST_F(CreateNotebook, DefaultNamesAreFreeAndAppendedToTheRootOrder) {
  // The root order already lists the default name, which does not exist on disk; the result shows
  // it is not duplicated when that name is taken.
  write_bytes(root() / ".order.json", R"({"notebooks": ["新建笔记本"], "notes": []})");
  // With no arguments the default name is used at the root. A blank preferredName, a null
  // parentPath and an empty parentPath act the same way.
  EXPECT_EQ(ok("create_notebook", Json::object()), "新建笔记本");
  EXPECT_EQ(ok("create_notebook", {{"preferredName", "  "}, {"parentPath", nullptr}}),
            "新建笔记本 2");
  EXPECT_EQ(ok("create_notebook", {{"preferredName", "名字"}, {"parentPath", ""}}), "名字");
  EXPECT_EQ(order(), Json::parse(R"({"notebooks": ["新建笔记本", "新建笔记本 2", "名字"],
                                     "notes": []})"));
  EXPECT_EQ(read_bytes(root() / "新建笔记本 2" / ".notebook.json"),
            "{\n  \"icon\": \"folder.fill\",\n  \"colorHex\": null\n}");
}

TEST_F(CreateNotebook, NestsUnderAParentMadeOnDemand) {
  // Both levels of the parent are made on demand. Repeated calls get " 2" and " 3", and each is
  // appended to that parent's order.
  EXPECT_EQ(ok("create_notebook", {{"preferredName", "名字"}, {"parentPath", "Work/Plans"}}),
            "Work/Plans/名字");
  EXPECT_EQ(ok("create_notebook", {{"preferredName", "名字"}, {"parentPath", "Work/Plans"}}),
            "Work/Plans/名字 2");
  EXPECT_EQ(ok("create_notebook", {{"preferredName", "名字"}, {"parentPath", "Work/Plans"}}),
            "Work/Plans/名字 3");
  EXPECT_EQ(order("Work/Plans"),
            Json::parse(R"({"notebooks": ["名字", "名字 2", "名字 3"], "notes": []})"));
  EXPECT_TRUE(fs::is_directory(root() / "Work" / "Plans" / "名字 3"));
  // The intermediate Work directory is created without notebook metadata.
  EXPECT_FALSE(fs::exists(root() / "Work" / ".notebook.json"));
}

TEST_F(CreateNotebook, RefusesBadNamesWithoutTouchingTheLibrary) {
  const auto before = snapshot();
  EXPECT_EQ(error("create_notebook", {{"preferredName", "a\\b"}}), "名称包含非法字符");
  EXPECT_EQ(error("create_notebook", {{"preferredName", ".x"}, {"parentPath", "Work"}}),
            "名称不能以 . 开头");
  // "a/../b" is refused even though it would resolve inside the library.
  EXPECT_EQ(error("create_notebook", {{"parentPath", "a/../b"}}), "无效的笔记库相对路径");
  EXPECT_EQ(snapshot(), before);
}

} // namespace
} // namespace twe::test
