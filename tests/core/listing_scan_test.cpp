/*
 * Tests the library scanners directly: list_notebooks, scan_notes, scan_notebooks and
 * file_created_at. Helpers flatten the returned notebook tree into "notebook <id>" and "note <id>"
 * lines, checking on the way that each id agrees with its parent, so most tests compare a single
 * list of lines. The cases cover which directories count as notebooks and which as note packages,
 * order-file ordering ahead of directory order, metadata and times, names that are not UTF-8,
 * directory links, an unreadable directory, scans that start below the root, and birth times.
 */
#include "core/library/listing.h"

#include "tests/core/library_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace twe::library {
namespace {

namespace fs = std::filesystem;
using test::write_bytes;
using Lines = std::vector<std::string>;

// Seconds plus nanoseconds, cast down to TimePoint's resolution. For example, at(1709211909,
// 120'000'000) is 120 ms past that second.
base::TimePoint at(std::int64_t epoch_seconds, std::int64_t nanos = 0) {
  return base::TimePoint(std::chrono::duration_cast<base::TimePoint::duration>(
      std::chrono::seconds(epoch_seconds) + std::chrono::nanoseconds(nanos)));
}

void set_modified(const fs::path& path, std::int64_t epoch_seconds, long nanos) {
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(epoch_seconds), nanos}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// "notebook <id>" and "note <id>" lines, each notebook followed by its notes
// and then its children; checks on the way that the records agree with the tree.
void outline_into(const std::vector<LibraryNotebook>& notebooks,
                  const std::optional<std::string>& parent, Lines& lines) {
  // Depth first: each notebook, then its notes, then its children, with `parent` set to the
  // notebook's id for the children.
  for (const auto& notebook : notebooks) {
    lines.push_back("notebook " + notebook.id);
    EXPECT_EQ(notebook.parent_path, parent) << notebook.id;
    // A child's id is its parent's id, a slash and its name. A top-level id is its bare name.
    EXPECT_EQ(notebook.id, parent ? *parent + "/" + notebook.name : notebook.name);
    for (const auto& note : notebook.notes) {
      lines.push_back("note " + note.id);
      EXPECT_EQ(note.notebook_path, notebook.id) << note.id;
      EXPECT_EQ(note.id, notebook.id + "/" + note.title);
    }
    outline_into(notebook.children, notebook.id, lines);
  }
}

// On failure, the test is marked failed and the result is empty, so any comparison with expected
// lines fails as well.
Lines outline(const base::Result<std::vector<LibraryNotebook>>& listed) {
  Lines lines;
  EXPECT_TRUE(listed) << listed.error().text();
  if (listed) {
    outline_into(*listed, std::nullopt, lines);
  }
  return lines;
}

// Depth-first search of the whole tree. The pointer refers into `notebooks` and is valid only
// while that result lives.
const LibraryNotebook* find_notebook(const std::vector<LibraryNotebook>& notebooks,
                                     const std::string& id) {
  for (const auto& notebook : notebooks) {
    if (notebook.id == id) {
      return &notebook;
    }
    if (const auto* found = find_notebook(notebook.children, id)) {
      return found;
    }
  }
  return nullptr;
}

// The names in `dir` in the order the directory listing gives them.
Lines listing_order(const fs::path& dir) {
  Lines names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().native());
  }
  return names;
}

class Listing : public test::LibraryTest {};

TEST_F(Listing, EmptyLibraryListsNothing) {
  const auto listed = list_notebooks();
  ASSERT_TRUE(listed);
  EXPECT_TRUE(listed->empty());
}

TEST_F(Listing, WalksNotebooksAndStopsAtPackagesAndHiddenNames) {
  // A package at the root is skipped, because only notebooks are listed there.
  make_note("Loose", "# Loose"); // a package in the root is not a notebook
  make_note("Work/Plan");
  // Directories inside the package Plan are never scanned, so assets, versions and Nested appear
  // nowhere.
  make_notebook("Work/Plan/assets/inner");
  make_notebook("Work/Plan/versions");
  make_notebook("Work/Plan/Nested");
  make_notebook("Work/Empty"); // no matching Markdown file: an empty notebook
  // The lowercase "empty.md" does not match the directory's name "Empty", so Empty stays a
  // notebook.
  write_bytes(root() / "Work" / "Empty" / "empty.md", "");
  make_note("Work/Sub/Deep/Note");
  // Names starting with a dot, and the ".twe-stage-" directory below, are skipped along with
  // everything under them.
  make_note("Work/.hidden/Secret");
  make_note("Work/.Dot");
  make_notebook(".twe-stage-x/Inside");
  // Plain files in a notebook are neither notebooks nor notes.
  write_bytes(root() / "Work" / "readme.md", "a file, not a directory");
  write_bytes(root() / "Work" / "Flat.md", "");
  make_notebook("Work/Folder/Folder.md"); // any kind of Markdown entry makes a package
  make_notebook("Work/Dangling");
  // A link to nothing named "Dangling.md" does not make a package: Dangling is listed as an empty
  // notebook.
  fs::create_symlink(root() / "nowhere", root() / "Work" / "Dangling" / "Dangling.md");
  // Notes follow the "notes" list and child notebooks the "notebooks" list. Because outline writes
  // notes first, Plan and Folder come before Empty, Sub and Dangling.
  write_bytes(root() / "Work" / ".order.json",
              R"({"notebooks": ["Empty", "Sub", "Dangling"], "notes": ["Plan", "Folder"]})");

  EXPECT_EQ(outline(list_notebooks()),
            (Lines{"notebook Work", "note Work/Plan", "note Work/Folder", "notebook Work/Empty",
                   "notebook Work/Sub", "notebook Work/Sub/Deep", "note Work/Sub/Deep/Note",
                   "notebook Work/Dangling"}));
}

TEST_F(Listing, OrderFilesComeFirstThenDirectoryListingOrder) {
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
    make_notebook(name);
  }
  write_bytes(root() / ".order.json",
              R"({"notebooks": ["e", "gone", "b", "e", "a"], "notes": ["x"]})");
  for (const char* name : {"n1", "n2", "n3", "n4", "n5", "n6"}) {
    make_note(std::string("a/") + name);
  }
  // Only n5 and n2 are named. n1, n3, n4 and n6 follow in directory listing order.
  write_bytes(root() / "a" / ".order.json", R"({"notebooks": [], "notes": ["n5", "n2"]})");

  Lines expected{"e", "b", "a"};
  for (const auto& name : listing_order(root())) {
    // Notebooks that the order file does not name follow in listing order, and the order file
    // itself is not a notebook.
    if (name != "e" && name != "b" && name != "a" && name != ".order.json") {
      expected.push_back(name);
    }
  }
  Lines expected_notes{"n5", "n2"};
  for (const auto& name : listing_order(root() / "a")) {
    if (name != "n5" && name != "n2" && name != ".order.json") {
      expected_notes.push_back(name);
    }
  }

  const auto listed = list_notebooks();
  ASSERT_TRUE(listed);
  Lines names;
  for (const auto& notebook : *listed) {
    names.push_back(notebook.name);
  }
  EXPECT_EQ(names, expected);
  const auto* a = find_notebook(*listed, "a");
  ASSERT_NE(a, nullptr);
  Lines titles;
  for (const auto& note : a->notes) {
    titles.push_back(note.title);
  }
  EXPECT_EQ(titles, expected_notes);
}

TEST_F(Listing, RecordsCarryMetadataAndTimes) {
  make_notebook("Work");
  write_bytes(root() / "Work" / ".notebook.json", R"({"icon": "briefcase", "colorHex": "#36f"})");
  make_notebook("Broken");
  // A notebook metadata file without an icon is dropped whole: Broken shows the "folder.fill" icon
  // and no colour, even though a colour is set.
  write_bytes(root() / "Broken" / ".notebook.json", R"({"colorHex": "#36f"})");
  const fs::path plan = make_note("Work/Plan", "# Plan");
  // A note metadata file with only a colour keeps its colour, and the icon falls back to
  // "document".
  write_bytes(plan / ".note.json", R"({"colorHex": "#f00"})");
  set_modified(plan / "Plan.md", 1709211909, 120'000'000);
  const fs::path bare = make_note("Work/Bare");
  // Metadata that fails to parse gives Bare both defaults.
  write_bytes(bare / ".note.json", "{");
  set_modified(bare / "Bare.md", 1709211909, 0);

  const auto before = std::chrono::system_clock::now() - std::chrono::seconds(5);
  const auto listed = list_notebooks();
  const auto after = std::chrono::system_clock::now() + std::chrono::seconds(5);
  ASSERT_TRUE(listed);
  const auto* work = find_notebook(*listed, "Work");
  const auto* broken = find_notebook(*listed, "Broken");
  ASSERT_TRUE(work && broken);
  EXPECT_EQ(work->icon, "briefcase");
  EXPECT_EQ(work->color_hex, "#36f");
  EXPECT_EQ(broken->icon, "folder.fill");
  EXPECT_EQ(broken->color_hex, std::nullopt);

  ASSERT_EQ(work->notes.size(), 2u);
  for (const auto& note : work->notes) {
    const bool is_plan = note.title == "Plan";
    EXPECT_EQ(note.icon, "document");
    EXPECT_EQ(note.color_hex, is_plan ? std::optional<std::string>("#f00") : std::nullopt);
    // The modification time is kept to the nanosecond.
    EXPECT_EQ(note.modified_at, is_plan ? at(1709211909, 120'000'000) : at(1709211909));
    // The package's birth time, where the file system keeps one.
    if (note.created_at) {
      EXPECT_GE(*note.created_at, before);
      EXPECT_LE(*note.created_at, after);
    }
  }
}

TEST_F(Listing, NamesThatAreNotUtf8ShowAsUntitled) {
  make_notebook("\xff/Child");
  const fs::path odd = make_notebook("\xff/\xfe");
  write_bytes(odd / ".md", "# odd"); // how a package with such a name is recognised
  make_note("\xff/Fine");

  const auto listed = list_notebooks();
  Lines lines = outline(listed);
  // Only the first line, the "untitled" notebook, has a fixed place; the order of its notes and
  // child comes from the directory listing, so it is sorted before comparing.
  std::sort(lines.begin() + 1, lines.end());
  EXPECT_EQ(lines, (Lines{"notebook untitled", "note untitled/Fine", "note untitled/untitled",
                          "notebook untitled/Child"}));
  ASSERT_TRUE(listed);
  for (const auto& note : listed->front().notes) {
    // Only the note shown as "untitled" has no modification time; Fine, whose name is valid UTF-8,
    // has one.
    EXPECT_EQ(note.title == "untitled", !note.modified_at)
        << "the time is looked up under the shown title";
  }
}

TEST_F(Listing, LinksToDirectoriesAreFollowedButNeverBackUpTheWalk) {
  make_note("Shared/Common");
  make_note("Work/Plan");
  make_notebook("Work/Sub");
  fs::create_directory_symlink(root() / "Shared", root() / "Work" / "Link");
  // Both links point back to directories already on the walk (Work and the root), so neither is
  // followed and neither is listed.
  fs::create_directory_symlink(root() / "Work", root() / "Work" / "Sub" / "Up");
  fs::create_directory_symlink(root(), root() / "Work" / "Sub" / "Root");
  // A relative link to a sibling is not an ancestor, so Alias is listed in full as a second copy
  // of Work.
  fs::create_directory_symlink("Work", root() / "Alias");
  // A link to nothing is skipped.
  fs::create_symlink(root() / "missing", root() / "Work" / "Dangling");
  write_bytes(root() / ".order.json", R"({"notebooks": ["Shared", "Work", "Alias"], "notes": []})");
  write_bytes(root() / "Work" / ".order.json", R"({"notebooks": ["Link", "Sub"], "notes": []})");

  const Lines work{"note Work/Plan", "notebook Work/Link", "note Work/Link/Common",
                   "notebook Work/Sub"};
  Lines expected{"notebook Shared", "note Shared/Common", "notebook Work"};
  expected.insert(expected.end(), work.begin(), work.end());
  expected.push_back("notebook Alias");
  for (const auto& line : work) {
    // Puts Alias in place of the first path part of each Work line, so "note Work/Plan" becomes
    // "note Alias/Plan".
    expected.push_back(line.substr(0, line.find(' ') + 1) + "Alias" + line.substr(line.find('/')));
  }
  EXPECT_EQ(outline(list_notebooks()), expected);
}

TEST_F(Listing, UnreadableDirectoryFailsTheWholeListing) {
  make_note("A/Note");
  const fs::path locked = make_notebook("B/Locked");
  make_notebook("B/Locked/Inner");
  fs::permissions(locked, fs::perms::none);
  // An unprivileged child process must be able to reach the library.
  fs::permissions(home_.path(), fs::perms::owner_all | fs::perms::group_exec |
                                    fs::perms::others_exec | fs::perms::others_read);
  // The check runs in a child process, so that when the test runs as root the child can give up
  // root and have the permissions enforced.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && ::setuid(65534) != 0) {
          std::_Exit(2);
        }
        const auto listed = list_notebooks();
        std::fputs(listed ? "listed" : listed.error().text().c_str(), stderr);
        std::_Exit(listed ? 0 : 1);
      },
      ::testing::ExitedWithCode(1), "Permission denied \\(os error 13\\)");
  // The locked directory is opened again only after the child has run.
  fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(Listing, ScansStartAnywhere) {
  make_note("Work/Plans/Budget");
  make_note("Work/Plans/Q1/Goals");
  // The second argument becomes the id prefix. Only packages directly inside Plans are returned,
  // so Q1/Goals is not.
  const auto notes = scan_notes(root() / "Work" / "Plans", "X/Y");
  ASSERT_TRUE(notes);
  ASSERT_EQ(notes->size(), 1u);
  EXPECT_EQ(notes->front().id, "X/Y/Budget");
  EXPECT_EQ(notes->front().notebook_path, "X/Y");

  // With no parent, the ids are relative to the scanned directory. With the parent "Work", they
  // are prefixed with "Work/".
  EXPECT_EQ(
      outline(scan_notebooks(root() / "Work", std::nullopt)),
      (Lines{"notebook Plans", "note Plans/Budget", "notebook Plans/Q1", "note Plans/Q1/Goals"}));
  const auto under = scan_notebooks(root() / "Work", "Work");
  ASSERT_TRUE(under);
  ASSERT_EQ(under->size(), 1u);
  EXPECT_EQ(under->front().id, "Work/Plans");
  EXPECT_EQ(under->front().parent_path, "Work");

  // A missing directory fails with ENOENT, and a file given in place of a directory fails with
  // ENOTDIR.
  EXPECT_EQ(scan_notes(root() / "Missing", "M").error(), base::LibraryError::os(ENOENT));
  EXPECT_EQ(scan_notebooks(root() / "Missing", std::nullopt).error(),
            base::LibraryError::os(ENOENT));
  EXPECT_EQ(
      scan_notebooks(root() / "Work" / "Plans" / "Budget" / "Budget.md", std::nullopt).error(),
      base::LibraryError::os(ENOTDIR));
}

TEST_F(Listing, CreatedAtIsTheBirthTimeFollowingLinks) {
  // A path that does not exist gives no time, not an error.
  EXPECT_EQ(file_created_at(root() / "missing"), std::nullopt);

  const auto before = std::chrono::system_clock::now() - std::chrono::seconds(5);
  const fs::path target = make_note("Work/Plan");
  const auto born = file_created_at(target);
  if (!born) {
    GTEST_SKIP() << "this file system records no birth times";
  }
  EXPECT_GE(*born, before);
  EXPECT_LE(*born, std::chrono::system_clock::now() + std::chrono::seconds(5));

  // A link made later still answers its target's time.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  fs::create_directory_symlink(target, root() / "Link");
  // AT_SYMLINK_NOFOLLOW makes statx read the link itself and not its target.
  struct statx link;
  ASSERT_EQ(::statx(AT_FDCWD, (root() / "Link").c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &link),
            0);
  EXPECT_NE(at(link.stx_btime.tv_sec, link.stx_btime.tv_nsec), *born);
  EXPECT_EQ(file_created_at(root() / "Link"), born);
}

} // namespace
} // namespace twe::library
