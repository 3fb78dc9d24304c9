/*
 * Runs transfer_library imports end to end through the bridge. Each Markdown file becomes a note
 * package: a folder holding a .md file of the same name, .note.json, assets and versions. Chosen
 * folders become nested notebooks, and a name that is already taken gets the first free number.
 * Images a note refers to are copied into its assets, and its links are rewritten to point there.
 * Each test writes its sources under outside(), imports them, then checks the library with entries
 * and read_bytes.
 */
#include "tests/core/import_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace twe::test {
namespace {

namespace fs = std::filesystem;

class ImportMarkdown : public ImportTest {};

TEST_F(ImportMarkdown, OneFileBecomesAFullNotePackage) {
  write_bytes(outside() / "Plan.MD", "# Plan\n\nText\n");
  // The answer repeats the target path and gives the number of notes made.
  EXPECT_EQ(imported({(outside() / "Plan.MD").string()}), R"({"path":"Work","noteCount":1})");
  EXPECT_EQ(entries(root() / "Work"),
            (std::set<std::string>{"Plan/", "Plan/assets/", "Plan/versions/", "Plan/Plan.md",
                                   "Plan/.note.json"}));
  EXPECT_EQ(read_bytes(root() / "Work/Plan/Plan.md"), "# Plan\n\nText\n");
  EXPECT_EQ(read_bytes(root() / "Work/Plan/.note.json"), note_meta);
  // Pinning the metadata at 35 bytes makes any change to its format show up here.
  EXPECT_EQ(std::string(note_meta).size(), 35u);
  EXPECT_TRUE(staged(".twe-stage-").empty());
}

TEST_F(ImportMarkdown, FolderStructureBecomesNestedNotebooks) {
  write_bytes(outside() / "a.md", "A");
  write_bytes(outside() / "sub/b.md", "B");
  write_bytes(outside() / "sub/deeper/c.markdown", "C");
  write_bytes(outside() / "notes.txt", "not Markdown");
  write_bytes(outside() / ".hidden/d.md", "hidden");
  write_bytes(outside() / "sub/.e.md", "hidden");
  fs::create_directories(outside() / "empty");
  // The target path is answered as it was given.
  EXPECT_EQ(imported({outside().string()}, "Work/"), R"({"path":"Work/","noteCount":3})");
  // The .txt file, the hidden folder, the hidden file and the empty folder leave no trace, which
  // is why the count is 3.
  EXPECT_EQ(entries(root() / "Work"),
            (std::set<std::string>{"a/", "a/a.md", "a/.note.json", "a/assets/", "a/versions/",
                                   "sub/", "sub/b/", "sub/b/b.md", "sub/b/.note.json",
                                   "sub/b/assets/", "sub/b/versions/", "sub/deeper/",
                                   "sub/deeper/c/", "sub/deeper/c/c.md", "sub/deeper/c/.note.json",
                                   "sub/deeper/c/assets/", "sub/deeper/c/versions/"}));
  EXPECT_EQ(read_bytes(root() / "Work/sub/deeper/c/c.md"), "C");
}

TEST_F(ImportMarkdown, TakenNamesGetTheFirstFreeNumber) {
  // The existing note a keeps its name, so the new note becomes "a 2", and the Markdown file
  // inside it is renamed to match its folder.
  make_note("Work/a", "existing");
  write_bytes(outside() / "a.md", "new");
  EXPECT_EQ(imported({(outside() / "a.md").string()}), R"({"path":"Work","noteCount":1})");
  EXPECT_EQ(read_bytes(root() / "Work/a/a.md"), "existing");
  EXPECT_EQ(read_bytes(root() / "Work/a 2/a 2.md"), "new");
  EXPECT_FALSE(fs::exists(root() / "Work/a 2/a.md"));
}

TEST_F(ImportMarkdown, StemsCollideWithinOneSelection) {
  make_notebook("Work/b");
  write_bytes(outside() / "x/a.md", "md");
  write_bytes(outside() / "x/a.markdown", "markdown");
  write_bytes(outside() / "y/a.md", "file");
  write_bytes(outside() / "y/a/inner.md", "inner");
  // Both files in x have the stem a, so one of them must take a number, even inside Work/b.
  EXPECT_EQ(imported({(outside() / "x").string()}, "Work/b"), R"({"path":"Work/b","noteCount":2})");
  // Sorted by path: a.markdown comes before a.md.
  EXPECT_EQ(read_bytes(root() / "Work/b/a/a.md"), "markdown");
  EXPECT_EQ(read_bytes(root() / "Work/b/a 2/a 2.md"), "md");

  // In y the folder a is made a notebook before any note is placed, so a.md becomes "a 2"; Work/a
  // has no .note.json because it is a notebook, not a note.
  EXPECT_EQ(imported({(outside() / "y").string()}, "Work"), R"({"path":"Work","noteCount":2})");
  EXPECT_EQ(read_bytes(root() / "Work/a/inner/inner.md"), "inner");
  EXPECT_FALSE(fs::exists(root() / "Work/a/.note.json"));
  EXPECT_EQ(read_bytes(root() / "Work/a 2/a 2.md"), "file");
}

// Sub-folders of every chosen folder exist before any note is placed, so a
// note never lands on a folder name that another chosen folder needs.
TEST_F(ImportMarkdown, FoldersAreStagedBeforeNotes) {
  // first/n.md would take Work/n, but second's folder n needs that name, so the note is numbered.
  write_bytes(outside() / "first/n.md", "note n");
  write_bytes(outside() / "second/n/q.md", "note q");
  EXPECT_EQ(imported({(outside() / "first").string(), (outside() / "second").string()}),
            R"({"path":"Work","noteCount":2})");
  EXPECT_EQ(read_bytes(root() / "Work/n/q/q.md"), "note q");
  EXPECT_FALSE(fs::exists(root() / "Work/n/n.md"));
  EXPECT_EQ(read_bytes(root() / "Work/n 2/n 2.md"), "note n");
}

TEST_F(ImportMarkdown, FoldersMergeIntoExistingNotebooks) {
  // The existing notebook's metadata is checked byte for byte afterwards, showing that merging
  // never rewrites it.
  write_bytes(root() / "Work/sub/.notebook.json", R"({"icon": "star", "colorHex": null})");
  make_note("Work/sub/b", "existing b");
  make_note("Work/sub/deeper/keep", "kept");
  write_bytes(outside() / "sub/b.md", "new b");
  write_bytes(outside() / "sub/deeper/c.md", "new c");
  // A folder named like an existing note does not merge into it.
  make_note("Work/pkg", "a note");
  write_bytes(outside() / "pkg/d.md", "new d");

  EXPECT_EQ(imported({outside().string()}), R"({"path":"Work","noteCount":3})");
  EXPECT_EQ(read_bytes(root() / "Work/sub/.notebook.json"),
            R"({"icon": "star", "colorHex": null})");
  EXPECT_EQ(read_bytes(root() / "Work/sub/b/b.md"), "existing b");
  EXPECT_EQ(read_bytes(root() / "Work/sub/b 2/b 2.md"), "new b");
  EXPECT_EQ(read_bytes(root() / "Work/sub/deeper/keep/keep.md"), "kept");
  EXPECT_EQ(read_bytes(root() / "Work/sub/deeper/c/c.md"), "new c");
  EXPECT_EQ(read_bytes(root() / "Work/pkg/pkg.md"), "a note");
  // pkg is a note, not a notebook, so the imported folder pkg becomes the new notebook "pkg 2".
  EXPECT_EQ(read_bytes(root() / "Work/pkg 2/d/d.md"), "new d");
  EXPECT_FALSE(fs::exists(root() / "Work/pkg/d"));
}

TEST_F(ImportMarkdown, SameFileOncePerBase) {
  write_bytes(outside() / "a.md", "A");
  write_bytes(outside() / "sub/b.md", "B");
  const std::string a = (outside() / "a.md").string();
  // Written differently, the same file and base are still one pair.
  EXPECT_EQ(imported({a, a, (outside() / "sub/../a.md").string()}),
            R"({"path":"Work","noteCount":1})");
  // The note is removed so the next import can use the plain name a again.
  fs::remove_all(root() / "Work/a");

  // Through the folder (base: the folder) and by itself (base: sub).
  EXPECT_EQ(imported({outside().string(), (outside() / "sub/b.md").string()}),
            R"({"path":"Work","noteCount":3})");
  // Three notes: a, and b twice, once under the folder's base and once under sub's.
  EXPECT_EQ(read_bytes(root() / "Work/sub/b/b.md"), "B");
  EXPECT_EQ(read_bytes(root() / "Work/b/b.md"), "B");
  EXPECT_EQ(read_bytes(root() / "Work/a/a.md"), "A");
}

TEST_F(ImportMarkdown, ImagesAreCopiedIntoTheirNote) {
  write_bytes(outside() / "pics/p.png", "PNG");
  write_bytes(outside() / "notes/a.md", "![one](../pics/p.png) ![two](https://x.test/y.png)\n");
  write_bytes(outside() / "notes/b.md", "![same](../pics/p.png)\n");
  EXPECT_EQ(imported({outside().string()}), R"({"path":"Work","noteCount":2})");
  // The local link is replaced with "assets/" and a 36-character name that keeps .png; the remote
  // URL is left unchanged.
  const std::regex rewritten(
      R"(!\[one\]\((assets/[0-9a-f-]{36}\.png)\) !\[two\]\(https://x.test/y.png\)
)");
  std::smatch match;
  const std::string text = read_bytes(root() / "Work/notes/a/a.md");
  ASSERT_TRUE(std::regex_match(text, match, rewritten)) << text;
  EXPECT_EQ(read_bytes(root() / "Work/notes/a" / match[1].str()), "PNG");
  // Each note gets its own copy.
  EXPECT_EQ(entries(root() / "Work/notes/b/assets").size(), 1u);
  // pics holds no Markdown, so no notebook is made for it.
  EXPECT_FALSE(fs::exists(root() / "Work/pics"));
}

// Choosing a file makes its own folder the base, so its images must lie there.
TEST_F(ImportMarkdown, ImagesOutsideTheBaseAreRefused) {
  write_bytes(outside() / "pics/p.png", "PNG");
  write_bytes(outside() / "notes/a.md", "![one](../pics/p.png)\n");
  write_bytes(outside() / "notes/b.md", "B\n");
  // b.md is valid and comes first, yet nothing is imported: a.md's base is notes, and "../pics"
  // leaves it. refused also checks that the library is unchanged.
  EXPECT_EQ(refused({(outside() / "notes/b.md").string(), (outside() / "notes/a.md").string()}),
            "图片超出所选目录：../pics/p.png");
}

TEST_F(ImportMarkdown, NoTemporaryFilesRemain) {
  write_bytes(outside() / "pics/p.png", "PNG");
  write_bytes(outside() / "a.md", "![p](pics/p.png)\n");
  imported({outside().string()});
  // The walk covers the whole application-support directory, Trash included, not just the
  // notebooks.
  for (const auto& entry : fs::recursive_directory_iterator(home_.app_support())) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with(".twe-write-") || name.starts_with(".twe-stage-"))
        << entry.path();
  }
}

} // namespace
} // namespace twe::test
