#include "core/library/revision.h"

#include "tests/core/library_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

namespace twe::library {
namespace {

namespace fs = std::filesystem;
using test::write_bytes;

class RevisionTest : public test::LibraryTest {
protected:
  RevisionTest() {
    make_note("Work/Plans/q1", "# q1\n");
    make_note("Work/todo", "# todo\n");
    make_notebook("Empty");
  }

  std::string revision() {
    auto revision = library_revision();
    EXPECT_TRUE(revision) << revision.error().text();
    return revision ? *revision : std::string();
  }
};

TEST_F(RevisionTest, StaysWhileNothingChanges) {
  const std::string first = revision();
  EXPECT_EQ(first.size(), 16u);
  EXPECT_EQ(revision(), first);
}

// Every change a listing would show changes the revision, including edits in
// place that leave every directory as it was.
TEST_F(RevisionTest, ChangesWithEveryChangeTheListingsCouldShow) {
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a new note", [this] { make_note("Empty/new", "# new\n"); }},
      {"a new notebook", [this] { make_notebook("Work/Later"); }},
      {"a renamed note", [this] { fs::rename(root() / "Work/todo", root() / "Work/done"); }},
      {"a removed notebook", [this] { fs::remove_all(root() / "Empty"); }},
      {"an edit in place of the Markdown",
       [this] {
         const fs::path file = root() / "Work/Plans/q1/q1.md";
         write_bytes(file, "# q1\nmore\n");
       }},
      {"an atomic replace of the Markdown",
       [this] {
         write_bytes(root() / "Work/Plans/q1/.tmp-q1", "# q1\n");
         fs::rename(root() / "Work/Plans/q1/.tmp-q1", root() / "Work/Plans/q1/q1.md");
       }},
      {"an edit in place of a note's metadata",
       [this] { write_bytes(root() / "Work/Plans/q1/.note.json", R"({"icon":"star"})"); }},
      {"a new order file", [this] { write_bytes(root() / "Work/.order.json", "{}"); }},
      {"notebook metadata", [this] { write_bytes(root() / "Empty/.notebook.json", "{}"); }},
      {"a trash entry", [this] { fs::create_directory(trash() / "entry"); }},
  };
  for (const auto& [what, change] : changes) {
    const std::string before = revision();
    change();
    EXPECT_NE(revision(), before) << what;
  }
}

// An unchanged library is confirmed by its watched directories, without reading it again.
TEST_F(RevisionTest, ReadsTheLibraryAgainOnlyAfterAChange) {
  const std::string first = revision();
  const auto walks = library_revision_walks();
  EXPECT_EQ(revision(), first);
  EXPECT_EQ(revision(), first);
  EXPECT_EQ(library_revision_walks(), walks);

  write_bytes(root() / "Work/Plans/q1/q1.md", "# q1\nmore\n");
  const std::string second = revision();
  EXPECT_NE(second, first);
  EXPECT_EQ(library_revision_walks(), walks + 1);
  EXPECT_EQ(revision(), second);
  EXPECT_EQ(library_revision_walks(), walks + 1);
}

// A notebook linked in from elsewhere is watched where it lies.
TEST_F(RevisionTest, SeesChangesInALinkedNotebook) {
  const fs::path elsewhere = root().parent_path() / (root().filename().string() + "-elsewhere");
  fs::create_directories(elsewhere / "note");
  write_bytes(elsewhere / "note/note.md", "# note\n");
  fs::create_directory_symlink(elsewhere, root() / "Linked");
  const std::string before = revision();
  write_bytes(elsewhere / "note/note.md", "# note\nchanged\n");
  EXPECT_NE(revision(), before);
  fs::remove_all(elsewhere);
}

TEST_F(RevisionTest, DoesNotLoopOnALinkBackToAnAncestor) {
  fs::create_directory_symlink(root() / "Work", root() / "Work/Plans/loop");
  const std::string first = revision();
  EXPECT_EQ(revision(), first);
}

TEST_F(RevisionTest, FailsWhenANotebookCannotBeRead) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root reads every directory";
  }
  fs::permissions(root() / "Work/Plans", fs::perms::none);
  EXPECT_FALSE(library_revision());
  fs::permissions(root() / "Work/Plans", fs::perms::owner_all);
}

} // namespace
} // namespace twe::library
