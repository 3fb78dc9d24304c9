/*
 * Tests the note-package helpers. is_note_package decides whether a directory is a package by
 * looking inside it for an entry named after the directory plus ".md". note_markdown_path builds
 * that entry's path. ensure_note_package adds the assets and versions directories and the
 * .note.json metadata to a package. Each test builds its own library with LibraryTest's
 * make_notebook and make_note, then inspects the files directly.
 */
#include "core/library/metadata.h"
#include "core/library/note_package.h"

#include "tests/core/library_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace twe::library {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;
using test::write_bytes;

class NotePackage : public test::LibraryTest {};

TEST_F(NotePackage, IsRecognisedByTheMarkdownEntryNamedLikeIt) {
  const fs::path dir = make_notebook("Work");
  make_note("Work/Plan");

  fs::create_directories(dir / "Lower");
  write_bytes(dir / "Lower" / "lower.md", "");
  fs::create_directories(dir / ".Hidden");
  write_bytes(dir / ".Hidden" / ".Hidden.md", "");
  // The markdown entry here is itself a directory; the expected result below shows that the kind
  // of entry is not checked.
  fs::create_directories(dir / "Folder" / "Folder.md");
  fs::create_directories(dir / "Linked");
  // A file link that resolves to Plan's markdown file, so the entry exists under the right name.
  fs::create_symlink(dir / "Plan" / "Plan.md", dir / "Linked" / "Linked.md");
  fs::create_directories(dir / "Dangling");
  // The link's target is never created, so the entry does not resolve and the directory is not a
  // package.
  fs::create_symlink(dir / "nowhere.md", dir / "Dangling" / "Dangling.md");
  write_bytes(dir / "File", "");
  write_bytes(dir / "File.md", "");
  // Directory link to Plan: it contains Plan.md, so looking for Alias.md inside it finds nothing.
  fs::create_directory_symlink(dir / "Plan", dir / "Alias");
  // A name that is not UTF-8, whose package entry is the bare ".md" under which such names are
  // looked up.
  fs::create_directories(dir / "\xff");
  write_bytes(dir / "\xff" / ".md", "");
  // Also not UTF-8, but its entry repeats the raw name, which is not the ".md" that is looked for,
  // so this one is rejected.
  fs::create_directories(dir / "\xfe");
  write_bytes(dir / "\xfe" / "\xfe.md", "");

  const struct {
    fs::path dir;
    bool package;
  } cases[] = {
      {dir / "Plan", true},
      {dir / "Plan/", true},
      {dir / "Lower", false}, // a case-sensitive file system
      {dir / ".Hidden", false},
      {dir / "Folder", true}, // any kind of entry counts
      {dir / "Linked", true},
      {dir / "Dangling", false},
      {dir / "File", false},
      {dir / "Alias", false}, // Alias holds Plan.md, not Alias.md
      {dir / "Missing", false},
      {dir / "\xff", true}, // a name that is not UTF-8 is looked for as ".md"
      {dir / "\xfe", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_note_package(c.dir), c.package) << c.dir;
  }

  // A link to a package counts when it carries the package's name.
  fs::create_directories(dir / "Links");
  // Unlike Alias above, this link is named Plan, so the Plan.md it reaches matches its own name.
  fs::create_directory_symlink(dir / "Plan", dir / "Links" / "Plan");
  EXPECT_TRUE(is_note_package(dir / "Links" / "Plan"));
}

TEST_F(NotePackage, MarkdownPathCarriesThePackageName) {
  // The file name repeats the last path component. A trailing slash is ignored, as the second case
  // shows.
  EXPECT_EQ(note_markdown_path("/lib/Work/计划"), fs::path("/lib/Work/计划/计划.md"));
  EXPECT_EQ(note_markdown_path("/lib/Work/Plan/"), fs::path("/lib/Work/Plan/Plan.md"));
}

TEST_F(NotePackage, EnsureCreatesWhatIsMissingAndKeepsWhatExists) {
  const fs::path fresh = make_note("Work/Fresh", "# Fresh\n");
  ASSERT_TRUE(ensure_note_package(fresh));
  EXPECT_TRUE(fs::is_directory(fresh / "assets"));
  EXPECT_TRUE(fs::is_directory(fresh / "versions"));
  // Default metadata is written with two-space indentation, a null colour and no trailing newline.
  EXPECT_EQ(read_bytes(fresh / ".note.json"),
            "{\n  \"icon\": \"document\",\n  \"colorHex\": null\n}");
  EXPECT_EQ(read_bytes(fresh / "Fresh.md"), "# Fresh\n");

  const fs::path kept = make_note("Work/Kept");
  fs::create_directories(kept / "assets");
  write_bytes(kept / "assets" / "a.png", "png");
  // Existing metadata is kept byte for byte, even when it is not valid JSON.
  write_bytes(kept / ".note.json", "not json");
  ASSERT_TRUE(ensure_note_package(kept));
  EXPECT_EQ(read_bytes(kept / ".note.json"), "not json");
  EXPECT_EQ(read_bytes(kept / "assets" / "a.png"), "png");
  EXPECT_TRUE(fs::is_directory(kept / "versions"));

  // Repeating it changes nothing.
  ASSERT_TRUE(ensure_note_package(fresh));
  // Running ensure twice leaves the default metadata readable as the document icon with no colour.
  EXPECT_EQ(read_note_meta(fresh), (NoteMeta{"document", std::nullopt}));
}

TEST_F(NotePackage, EnsureFails) {
  const fs::path notebook = make_notebook("Work/Empty");
  // A directory without its markdown entry, or a path that does not exist, is refused before
  // anything is created.
  EXPECT_EQ(ensure_note_package(notebook).error().text(), kNoteMissing);
  EXPECT_EQ(ensure_note_package(root() / "Work" / "Missing").error().text(), kNoteMissing);
  EXPECT_TRUE(fs::is_empty(notebook));

  const fs::path blocked = make_note("Work/Blocked");
  // A file where versions should be makes directory creation fail with EEXIST. Assets, made before
  // that, remains, and .note.json is never written, so the steps stop at the first failure.
  write_bytes(blocked / "versions", "a file");
  EXPECT_EQ(ensure_note_package(blocked).error(), base::LibraryError::os(EEXIST));
  EXPECT_TRUE(fs::is_directory(blocked / "assets"));
  EXPECT_FALSE(fs::exists(blocked / ".note.json"));
}

} // namespace
} // namespace twe::library
