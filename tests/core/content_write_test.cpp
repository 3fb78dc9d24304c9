/*
 * Exercises reading and saving a note's markdown through read_note, save_note and write_note, and
 * the version history that saves keep. save_note takes the new text, the base text the caller last
 * saw and an optional current time; a base that differs from the file is a conflict. When a save
 * changes more than outer white space, the replaced text goes into a version file. That file is
 * overwritten if the newest version is under ninety seconds old, and otherwise a new one is added
 * under a name from the time. Pruning then keeps forty names. Inode checks show when a file was
 * left untouched.
 */
#include "core/library/note_content.h"
#include "core/library/note_package.h"
#include "core/library/version_files.h"
#include "tests/core/content_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace twe::library {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::inode;
using test::read_file;
using test::write_file;

class NoteContent : public test::NoteTest {};

// Reading repairs the package, creating the assets and versions folders and the metadata file if
// they are missing.
TEST_F(NoteContent, ReadNoteRepairsThePackageAndReturnsItsText) {
  const auto text = read_note(kNote);
  ASSERT_TRUE(text) << text.error().text();
  EXPECT_EQ(*text, kFirstText);
  EXPECT_TRUE(fs::is_directory(package_ / "assets"));
  EXPECT_TRUE(fs::is_directory(package_ / "versions"));
  EXPECT_TRUE(fs::is_regular_file(package_ / ".note.json"));
}

TEST_F(NoteContent, ReadAndSaveRefuseWhatIsNotANote) {
  fs::create_directories(home_.app_support() / "Notebooks/Work/Empty");
  const struct {
    const char* path;
    std::string message;
  } cases[] = {
      {"Work/Missing", kNoteMissing},
      {"Work/Empty", kNoteMissing},
      {"Work", kNoteMissing},
      {"", "无效的笔记库相对路径"},
      {"Work/../Plan", "无效的笔记库相对路径"},
  };
  for (const auto& c : cases) {
    const auto text = read_note(c.path);
    ASSERT_FALSE(text) << c.path;
    EXPECT_EQ(text.error().text(), c.message) << c.path;
    // The same path refusals come from save_note, even with an empty base, and from write_note,
    // which takes no base, so no text comparison is reached.
    const auto saved = save_note(c.path, "new", "");
    ASSERT_FALSE(saved) << c.path;
    EXPECT_EQ(saved.error().text(), c.message) << c.path;
    const auto written = write_note(c.path, "new");
    ASSERT_FALSE(written) << c.path;
    EXPECT_EQ(written.error().text(), c.message) << c.path;
  }
  EXPECT_FALSE(fs::exists(home_.app_support() / "Notebooks/Work/Empty/Empty.md"));
}

TEST_F(NoteContent, InvalidUtf8CanNeitherBeReadNorSaved) {
  const std::string bytes = "# Plan\n\xFF\xFE broken\n";
  write_file(markdown(package_), bytes);
  const std::string expected = base::LibraryError::os(EILSEQ).text();

  const auto text = read_note(kNote);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().kind(), base::LibraryError::Kind::Os);
  EXPECT_EQ(text.error().text(), expected);
  // Invalid bytes in the file block both kinds of save, even when the given base equals those
  // bytes, and neither the file nor the history changes.
  for (const auto& result : {save_note(kNote, "new", bytes), write_note(kNote, "new")}) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), expected);
  }
  EXPECT_EQ(read_file(markdown(package_)), bytes);
  EXPECT_EQ(version_names(), std::vector<std::string>{});
}

TEST_F(NoteContent, SavingTheTextTheFileHoldsWritesNothing) {
  // An unchanged inode shows the file was not rewritten at all, not even by a replacing atomic
  // write.
  const ino_t before = inode(markdown(package_));
  // The draft's base text does not matter when nothing would change.
  ASSERT_TRUE(save_note(kNote, kFirstText, "something else"));
  ASSERT_TRUE(save_note(kNote, kFirstText, kFirstText));
  EXPECT_EQ(inode(markdown(package_)), before);
  EXPECT_EQ(version_names(), std::vector<std::string>{});
}

TEST_F(NoteContent, AStaleBaseTextIsAConflictAndChangesNothing) {
  const ino_t before = inode(markdown(package_));
  // The base differs from the file, so the save is refused before any version or file write.
  const auto saved = save_note(kNote, "# Plan\n\nmine\n", "# Plan\n\nwhat I saw\n");
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().text(), "CONFLICT: 笔记已被其他窗口或软件修改，原文件未覆盖");
  EXPECT_EQ(inode(markdown(package_)), before);
  EXPECT_EQ(read_file(markdown(package_)), kFirstText);
  EXPECT_EQ(version_names(), std::vector<std::string>{});

  ASSERT_TRUE(save_note(kNote, "# Plan\n\nmine\n", kFirstText));
  EXPECT_EQ(read_file(markdown(package_)), "# Plan\n\nmine\n");
}

TEST_F(NoteContent, AChangeOfOuterWhiteSpaceOnlyLeavesTheHistoryAlone) {
  // One text adds a trailing newline; the other adds a leading newline and spaces and a trailing
  // ideographic space. Both are written to the file, but neither counts as a change for the
  // history.
  for (const std::string& text :
       {std::string(kFirstText) + "\n", std::string("\n  # Plan\n\nfirst draft\u3000")}) {
    const std::string before = read_file(markdown(package_));
    ASSERT_TRUE(save_note(kNote, text, before));
    EXPECT_EQ(read_file(markdown(package_)), text);
  }
  EXPECT_EQ(version_names(), std::vector<std::string>{});
}

TEST_F(NoteContent, ABurstOfSavesKeepsReplacingOneVersion) {
  const base::TimePoint start = std::chrono::system_clock::now();
  const char* texts[] = {kFirstText, "# Plan\n\nsecond\n", "# Plan\n\nthird\n",
                         "# Plan\n\nfourth\n"};
  // Save 1 at +20s adds a version named for +20s holding texts[0]. The saves at +40s and +60s find
  // that version younger than ninety seconds and overwrite it, so it ends up holding texts[2], the
  // text the last save replaced.
  for (int save = 1; save <= 3; ++save) {
    ASSERT_TRUE(save_note(kNote, texts[save], texts[save - 1], start + save * 20s));
  }
  ASSERT_EQ(version_names(), std::vector<std::string>{version_file_name(start + 20s)});
  EXPECT_EQ(read_file(versions() / version_names()[0]), texts[2]);
  EXPECT_EQ(read_file(markdown(package_)), texts[3]);
}

TEST_F(NoteContent, TheNewestVersionsAgeDecidesBetweenReplacingAndAdding) {
  // The window is ninety seconds: 89,999 ms still replaces, while exactly 90 s adds.
  const struct {
    std::chrono::milliseconds since_written;
    bool adds;
  } cases[] = {
      {0ms, false},
      {89'999ms, false},
      {90s, true},
      {120s, true},
      // A modification time in the future counts as old.
      {-1s, true},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.since_written.count());
    // Each case gets a fresh note so that its history is not mixed with earlier ones.
    const std::string note = "Work/Case" + std::to_string(index++);
    const fs::path package = make_note(note, "one");
    // This first write uses the real clock and creates one version holding "one".
    ASSERT_TRUE(write_note(note, "two"));
    ASSERT_EQ(version_names_in(package).size(), 1u);
    const fs::path first = package / "versions" / version_names_in(package)[0];
    // The time passed in is the version's own modification time plus the offset, so the age the
    // save sees is exactly that offset.
    const base::TimePoint now = test::modified(first) + c.since_written;

    ASSERT_TRUE(write_note(note, "three", now));
    EXPECT_EQ(read_file(markdown(package)), "three");
    const fs::path added = package / "versions" / version_file_name(now);
    if (c.adds) {
      EXPECT_EQ(version_names_in(package).size(), 2u);
      EXPECT_EQ(read_file(first), "one");
      EXPECT_EQ(read_file(added), "two");
    } else {
      EXPECT_EQ(version_names_in(package).size(), 1u);
      EXPECT_EQ(read_file(first), "two");
    }
  }
}

TEST_F(NoteContent, AFullHistoryLosesItsOldestVersion) {
  fs::create_directory(versions());
  std::vector<std::string> kept;
  // Forty versions, all an hour old, so the save adds a forty-first and pruning drops the smallest
  // name. The file readme.txt is neither counted nor removed.
  for (int second = 0; second < 40; ++second) {
    char name[32];
    std::snprintf(name, sizeof name, "v-20200101-0000%02d-000.md", second);
    write_file(versions() / name, "old " + std::to_string(second));
    test::set_modified(versions() / name, std::chrono::system_clock::now() - 1h);
    kept.push_back(name);
  }
  write_file(versions() / "readme.txt", "not a version");

  const base::TimePoint now = std::chrono::system_clock::now();
  ASSERT_TRUE(save_note(kNote, "# Plan\n\nnew\n", kFirstText, now));
  kept.erase(kept.begin());
  kept.push_back("readme.txt");
  kept.push_back(version_file_name(now));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(version_names(), kept);
  EXPECT_EQ(read_file(versions() / version_file_name(now)), kFirstText);
}

TEST_F(NoteContent, PruningKeepsTheFortyGreatestNamesOfAnyLetterCase) {
  fs::create_directory(versions());
  std::vector<std::string> names;
  for (int n = 0; n < 42; ++n) {
    char name[32];
    // Odd numbers use .MD. With 42 names, the two smallest (n = 0 and 1, one of each case) are
    // removed, because the suffix is matched without regard to case and the six-digit field orders
    // the names.
    std::snprintf(name, sizeof name, "v-20240101-%06d-000.%s", n, n % 2 ? "MD" : "md");
    names.push_back(name);
  }
  // These are not versions (an empty stem, another extension, no dot), so pruning leaves them
  // alone.
  const std::vector<std::string> others = {".md", "notes.txt", "md"};
  for (const auto& name : names) {
    write_file(versions() / name, "v");
  }
  for (const auto& name : others) {
    write_file(versions() / name, "x");
  }
  ASSERT_TRUE(prune_note_versions(versions()));

  std::vector<std::string> expected(names.begin() + 2, names.end());
  expected.insert(expected.end(), others.begin(), others.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(version_names(), expected);

  // A missing folder is an ENOENT error, not an empty success.
  const auto missing = prune_note_versions(package_ / "no-such-directory");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), base::LibraryError::os(ENOENT).text());
}

TEST_F(NoteContent, AVersionThatCannotBeWrittenStopsTheSave) {
  fs::create_directory(versions());
  // The newest version is recent, so the save must overwrite it, which the
  // atomic write refuses for a symbolic link.
  write_file(package_ / "elsewhere.md", "target");
  // This name sorts above any name a real clock gives, so the link is the newest version.
  fs::create_symlink(package_ / "elsewhere.md", versions() / "v-99991231-235959-999.md");

  const auto saved = save_note(kNote, "# Plan\n\nnew\n", kFirstText);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().text(), "不能写入符号链接");
  // The failed version write stops the save before the markdown file is touched, and the link's
  // target keeps its text.
  EXPECT_EQ(read_file(markdown(package_)), kFirstText);
  EXPECT_EQ(read_file(package_ / "elsewhere.md"), "target");
}

TEST_F(NoteContent, ASaveThroughALinkedMarkdownFileIsRefused) {
  const fs::path outside = home_.path() / "outside.md";
  write_file(outside, kFirstText);
  fs::remove(markdown(package_));
  fs::create_symlink(outside, markdown(package_));

  // Reading follows the link, but saving refuses to write through it and leaves both the outside
  // file and the link in place.
  ASSERT_EQ(read_note(kNote), kFirstText);
  const auto saved = save_note(kNote, "# Plan\n\nnew\n", kFirstText);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().text(), "不能写入符号链接");
  EXPECT_EQ(read_file(outside), kFirstText);
  EXPECT_TRUE(fs::is_symlink(markdown(package_)));
}

} // namespace
} // namespace twe::library
