/*
 * Checks how a note's saved versions are listed, read and restored, working on the fixture's note,
 * whose text starts as kFirstText. Each test writes version files straight into the versions
 * folder through add_version, which gives them all one fixed modification time. It then calls
 * list_note_versions, read_note_version or restore_note_version and compares ids, local times,
 * byte sizes, previews or error texts. Restores are checked by reading back both the markdown file
 * and the version files left behind.
 */
#include "core/library/note_package.h"
#include "core/library/note_versions.h"
#include "core/library/version_files.h"
#include "tests/core/content_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace twe::library {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::read_file;
using test::write_file;

// 2024-03-05 06:07:08.250 UTC
const base::TimePoint kWritten = base::TimePoint(1709618828s + 250ms);

// Builds the long inputs for the eighty-character preview cases; a count of zero or less gives an
// empty string.
std::string repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

class NoteVersions : public test::NoteTest {
protected:
  // Creates the versions folder first, so a test can begin from a package without one. Every file
  // gets the same modification time, so neither the order nor the shown time depends on the clock.
  void add_version(const std::string& name, std::string_view text) {
    fs::create_directories(versions());
    write_file(versions() / name, text);
    test::set_modified(versions() / name, kWritten);
  }
};

TEST_F(NoteVersions, ListsNewestFirstWithLocalTimesSizesAndIds) {
  // A POSIX zone written UTC-8 lies eight hours east of UTC, so the shared write time is expected
  // eight hours later, in whole seconds.
  const test::ScopedTimeZone zone("UTC-8");
  add_version("v-20240101-000000-000.md", "你好");
  add_version("v-20240102-000000-000.md", "second");
  // Both .md and .MD names are listed, but only lowercase suffixes are dropped from the id,
  // however many there are.
  add_version("v-20240103-000000-000.md.md", "doubled suffix");
  add_version("v-20240104-000000-000.MD", "upper case");
  add_version("v-\xFF.md", "odd name");
  add_version(".md", "no extension");
  add_version("notes.txt", "not a version");

  // The files ".md" (no stem) and "notes.txt" (another extension) must not appear in the list.
  const auto list = list_note_versions(kNote);
  ASSERT_TRUE(list) << list.error().text();
  std::vector<std::string> ids;
  for (const auto& version : *list) {
    ids.push_back(version.id);
    EXPECT_EQ(version.created_at, "2024-03-05 14:07:08") << version.id;
  }
  // All files share one time, so the order follows the ids from greatest down. The invalid byte
  // comes back as the replacement character, whose UTF-8 bytes sort above any digit.
  EXPECT_EQ(ids, (std::vector<std::string>{"v-\uFFFD", "v-20240104-000000-000.MD",
                                           "v-20240103-000000-000", "v-20240102-000000-000",
                                           "v-20240101-000000-000"}));
  // Size is counted in bytes: two CJK characters of three bytes each give 6.
  EXPECT_EQ(list->back().size, 6u);
  EXPECT_EQ(list->back().preview, "你好");
}

TEST_F(NoteVersions, PreviewIsTheFirstLineWithTextCutToEightyCharacters) {
  // Previews skip blank lines and trim spaces, tabs, carriage returns and the ideographic space.
  // The cut counts characters, not bytes: 80 of the three-byte character is 240 bytes, and 80
  // emoji are 320. Text that is not valid UTF-8 gets the empty marker.
  const struct {
    std::string text;
    std::string preview;
  } cases[] = {
      {"", "(空)"},
      {"\n  \n\t\r\n\u3000\n", "(空)"},
      {"\n\n  # Title  \nrest", "# Title"},
      {"\r\n\u3000标题\u3000\r\nrest", "标题"},
      {repeat("字", 200), repeat("字", 80)},
      {repeat("a", 200) + "\nnext", repeat("a", 80)},
      {repeat("😀", 81), repeat("😀", 80)},
      {repeat("b", 80), repeat("b", 80)},
      {"\xFF\xFEtext", "(空)"},
  };
  int index = 0;
  for (const auto& c : cases) {
    char name[32];
    // Names are numbered by case index, so case 0 has the smallest name and lists last.
    std::snprintf(name, sizeof name, "v-20240101-000000-%03d.md", index++);
    add_version(name, c.text);
  }
  // A folder with a version name sorts above every case, so it is the first entry.
  fs::create_directory(versions() / "v-20240101-000000-999.md");

  const auto list = list_note_versions(kNote);
  ASSERT_TRUE(list) << list.error().text();
  ASSERT_EQ(list->size(), std::size(cases) + 1);
  // A version that cannot be read as text still lists, with the empty preview.
  EXPECT_EQ(list->front().preview, "(空)");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The list runs newest first, so case i sits at size-1-i.
    const auto& version = (*list)[list->size() - 1 - i];
    EXPECT_EQ(version.preview, cases[i].preview) << i;
    // Size is the stored file's byte count, whatever its preview shows.
    EXPECT_EQ(version.size, cases[i].text.size()) << i;
  }
}

TEST_F(NoteVersions, ListingRepairsThePackageAndFailsOnUnreadableMetadata) {
  // With no versions folder, listing creates it and answers an empty list.
  const auto empty = list_note_versions(kNote);
  ASSERT_TRUE(empty) << empty.error().text();
  EXPECT_TRUE(empty->empty());
  EXPECT_TRUE(fs::is_directory(versions()));

  add_version("v-20240101-000000-000.md", "fine");
  // A dangling link among the version files fails the whole listing with ENOENT; it is not
  // skipped.
  fs::create_symlink(package_ / "gone", versions() / "v-20240102-000000-000.md");
  const auto broken = list_note_versions(kNote);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().text(), base::LibraryError::os(ENOENT).text());

  const auto missing = list_note_versions("Work/Missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), kNoteMissing);
}

TEST_F(NoteVersions, VersionIdsAreReadLenientlyButNeverOutsideTheHistory) {
  add_version("v-1.md", "first text");
  // Ids are trimmed of surrounding white space, and any number of trailing .md suffixes are
  // removed before the lookup.
  for (const char* id : {"v-1", "v-1.md", "  v-1.md  ", "v-1.md.md", "\tv-1\n"}) {
    EXPECT_EQ(read_note_version(kNote, id), "first text") << id;
  }

  write_file(package_ / "secret.md", "outside the history");
  fs::create_directory(versions() / "folder.md");
  // Ids that are empty after trimming, or that hold a separator or "..", get the invalid-id
  // message. Well-formed ids that name no file, name a folder, or differ only in letter case get
  // the not-found message.
  const struct {
    const char* id;
    const char* message;
  } refused[] = {
      {"", "无效的版本 id"},          {"   ", "无效的版本 id"},  {".md", "无效的版本 id"},
      {"../secret", "无效的版本 id"}, {"v..1", "无效的版本 id"}, {"sub/v-1", "无效的版本 id"},
      {"sub\\v-1", "无效的版本 id"},  {"v-2", "版本不存在"},     {"folder", "版本不存在"},
      {"V-1", "版本不存在"},
  };
  for (const auto& c : refused) {
    const auto text = read_note_version(kNote, c.id);
    ASSERT_FALSE(text) << c.id;
    EXPECT_EQ(text.error().text(), c.message) << c.id;
  }

  // No repair and no check that the note exists: only the version file counts.
  const auto absent = read_note_version("Work/Missing", "v-1");
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error().text(), "版本不存在");
  // The assets folder is still absent, so the call made no package changes.
  EXPECT_FALSE(fs::exists(package_ / "assets"));
}

TEST_F(NoteVersions, RestoreWritesTheVersionAndKeepsTheTextItReplaces) {
  add_version("v-20200101-000000-000.md", "# Plan\n\nold\n");
  // An hour of age keeps this version out of the recent window in which a save would overwrite it,
  // so the restore adds a second file.
  test::set_modified(versions() / "v-20200101-000000-000.md",
                     std::chrono::system_clock::now() - 1h);

  // The id is accepted with surrounding spaces and its .md suffix.
  const auto restored = restore_note_version(kNote, " v-20200101-000000-000.md ");
  ASSERT_EQ(restored, "# Plan\n\nold\n");
  EXPECT_EQ(read_file(markdown(package_)), "# Plan\n\nold\n");
  // The sorted names put the old version first, then the new one holding the text the restore
  // replaced.
  const auto names = version_names();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(read_file(versions() / names[0]), "# Plan\n\nold\n");
  EXPECT_EQ(read_file(versions() / names[1]), kFirstText);

  // An unknown id fails and leaves the restored text in place.
  const auto missing = restore_note_version(kNote, "v-20990101-000000-000");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "版本不存在");
  EXPECT_EQ(read_file(markdown(package_)), "# Plan\n\nold\n");
}

} // namespace
} // namespace twe::library
