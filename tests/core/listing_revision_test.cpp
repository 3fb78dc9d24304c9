#include "core/library/revision.h"

#include "tests/core/fake_platform.h"
#include "tests/core/library_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// The revision as pages ask for it, after the core's own commands.
class RevisionCommands : public RevisionTest {
protected:
  nlohmann::json call(std::string_view command, const nlohmann::json& args) {
    const auto answer = bridge_.call(command, args);
    EXPECT_TRUE(answer) << command << ": " << answer.error();
    return answer ? nlohmann::json::parse(*answer) : nlohmann::json();
  }

  test::Bridge bridge_;
};

// Emptying the trash or deleting one item changes nothing the listings read
// but the trash directory's time, and a file system clock that ticks every few
// milliseconds (kernels before 6.13) can leave that as it was: the revision
// must not depend on it for the core's own changes.
TEST_F(RevisionCommands, ChangesToTheTrashCountWhenItsTimeStaysTheSame) {
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"empty trash", [this] { call("empty_trash", nlohmann::json::object()); }},
      {"delete from trash",
       [this] {
         call("permanently_delete_trash_item", {{"id", call("list_trash", {}).at(0).at("id")}});
       }},
  };
  for (const auto& [what, change] : changes) {
    make_note("Work/gone", "# gone\n");
    call("move_note_to_trash", {{"path", "Work/gone"}});
    const std::string before = call("library_revision", {}).get<std::string>();
    struct stat trash_status;
    ASSERT_EQ(::stat(trash().c_str(), &trash_status), 0);
    change();
    // The times a coarse clock would have left.
    const struct timespec times[2] = {trash_status.st_atim, trash_status.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, trash().c_str(), times, 0), 0);
    EXPECT_TRUE(call("list_trash", {}).empty()) << what;
    EXPECT_NE(call("library_revision", {}).get<std::string>(), before) << what;
  }
}

// What a page sees after each of the core's own changes, made as fast as the
// commands come: the revision has changed, and the listings show the change.
// Done many times in a row, as a page that trashes note after note does.
TEST_F(RevisionCommands, EveryChangeTheCoreMakesCountsAtOnce) {
  const auto look = [&]() -> std::pair<std::string, std::size_t> {
    return {call("library_revision", {}).get<std::string>(), call("list_trash", {}).size()};
  };
  // The titles of the notes of a top-level notebook; nothing when it is not listed.
  const auto notes_in = [&](std::string_view notebook) -> std::optional<std::vector<std::string>> {
    for (const auto& listed : call("list_notebooks", {})) {
      if (listed.at("id") == notebook) {
        std::vector<std::string> titles;
        for (const auto& note : listed.at("notes")) {
          titles.push_back(note.at("title"));
        }
        return titles;
      }
    }
    return std::nullopt;
  };
  using Titles = std::vector<std::string>;
  const auto trashed_id = [&] { return call("list_trash", {}).at(0).at("id"); };

  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string name = "n" + std::to_string(round);
    const struct {
      const char* what;
      std::function<void()> change;
      std::function<bool()> shown;
    } steps[] = {
        {"create",
         [&] {
           call("create_note", {{"notebookPath", "Empty"}, {"title", name}});
         },
         [&] { return notes_in("Empty") == Titles{name}; }},
        {"rename",
         [&] {
           call("rename_note", {{"path", "Empty/" + name}, {"newTitle", name + "b"}});
         },
         [&] { return notes_in("Empty") == Titles{name + "b"}; }},
        {"move",
         [&] {
           call("move_note", {{"path", "Empty/" + name + "b"}, {"toNotebookPath", "Work"}});
         },
         [&] { return notes_in("Empty") == Titles{}; }},
        {"trash",
         [&] {
           call("move_note_to_trash", {{"path", "Work/" + name + "b"}});
         },
         [&] { return look().second == 1; }},
        {"restore",
         [&] {
           call("restore_trash_item", {{"id", trashed_id()}});
         },
         [&] { return look().second == 0; }},
        {"trash again",
         [&] {
           call("move_note_to_trash", {{"path", "Work/" + name + "b"}});
         },
         [&] { return look().second == 1; }},
        {"empty trash", [&] { call("empty_trash", nlohmann::json::object()); },
         [&] { return look().second == 0; }},
        {"new notebook",
         [&] {
           call("create_notebook", {{"preferredName", name}});
         },
         [&] { return notes_in(name) == Titles{}; }},
        {"notebook to trash",
         [&] {
           call("move_notebook_to_trash", {{"path", name}});
         },
         [&] { return look().second == 1; }},
        {"delete from trash",
         [&] {
           call("permanently_delete_trash_item", {{"id", trashed_id()}});
         },
         [&] { return look().second == 0; }},
    };
    for (const auto& step : steps) {
      const std::string before = look().first;
      step.change();
      EXPECT_NE(look().first, before) << step.what;
      EXPECT_TRUE(step.shown()) << step.what;
    }
  }
}

} // namespace
} // namespace twe::library
