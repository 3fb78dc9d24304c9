/*
 * Tests that a restore refuses bad input and leaves the library as it was. valid_backup builds a
 * small backup as JSON and helpers replace or remove its entries. Each case writes the changed
 * document to a file and passes it through refused, which compares a snapshot of the home before
 * and after and checks that no stage directory remains. Other tests drive RestoreEntries, the
 * writer of staged entries, and the letter-case probe directly, and they check JSON error
 * positions, entry, size and file-type limits, and the undoing of moves that cross file systems.
 */
#include "core/transfer/backup/restore.h"

#include "core/base/base64.h"
#include "core/base/sha256.h"
#include "core/transfer/backup/letter_case.h"
#include "core/transfer/backup/restore_entries.h"
#include "tests/core/backup_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The one trash item's id, used both as its directory name and inside its record.
constexpr const char* kTrashId = "1b4e28ba-2fa1-4d2e-883f-0016d3cca427";

// A directory entry has null data and a null digest.
Json directory(const std::string& path) {
  return Json{{"path", path}, {"data", nullptr}, {"sha256", nullptr}};
}

// A file entry carries its bytes as Base64 text together with the lower-case hex SHA-256 of the
// raw bytes, which is the pair restore verifies.
Json file(const std::string& path, const std::string& bytes) {
  std::string data;
  base::append_base64(data, bytes);
  return Json{{"path", path}, {"data", data}, {"sha256", base::sha256_hex(bytes)}};
}

// A small valid backup: one note and one trashed note.
Json valid_backup() {
  // The trash item is a directory named by its id. It holds a payload directory and a meta.json
  // record whose originalPath lies outside the notebooks in this backup.
  const std::string item = std::string("Trash/") + kTrashId;
  Json entries =
      Json::array({directory("Notebooks"), directory("Notebooks/Plan"),
                   file("Notebooks/Plan/Plan.md", "# Plan\n"),
                   file("Notebooks/Plan/.note.json", R"({"icon":"document","colorHex":null})"),
                   directory("Trash"), directory(item), directory(item + "/payload"),
                   file(item + "/payload/Gone.md", "# Gone\n"),
                   file(item + "/meta.json",
                        std::string(R"({"id":")") + kTrashId +
                            R"(","kind":"note","originalPath":"Diary/Gone","title":"Gone",)"
                            R"("trashedAt":"2024-01-02T03:04:05Z","createdAt":null})")});
  // ordered_json keeps insertion order, so format and version come before the entries unless a
  // case moves them.
  return Json{{"format", "TarnwickEditor"}, {"version", 1}, {"entries", entries}};
}

// Returns the first entry with this path by reference so a case can edit it in place. It throws
// when the entry is absent, which fails the case.
Json& entry_at(Json& backup, const std::string& path) {
  for (Json& entry : backup["entries"]) {
    if (entry["path"] == path) {
      return entry;
    }
  }
  throw std::runtime_error("no entry " + path);
}

// Matches by text prefix, so "Trash" drops the trash root and everything under it, while the
// payload path of the item drops only that directory and its file.
void erase_entries(Json& backup, const std::string& prefix) {
  Json kept = Json::array();
  for (const Json& entry : backup["entries"]) {
    if (!entry["path"].get<std::string>().starts_with(prefix)) {
      kept.push_back(entry);
    }
  }
  backup["entries"] = kept;
}

std::string meta_path() {
  return std::string("Trash/") + kTrashId + "/meta.json";
}

// Swaps the record for a new file entry with a matching digest, so only its content is wrong.
void replace_meta(Json& backup, const std::string& text) {
  entry_at(backup, meta_path()) = file(meta_path(), text);
}

class RestoreFailure : public test::TransferTest {
protected:
  // Every test starts from the fixture's rich library, so refusals are checked against a populated
  // home.
  RestoreFailure() { make_rich_library(); }

  // The error of a restore that must fail: the library must be exactly as it
  // was, with no stage left behind.
  base::LibraryError refused(const fs::path& backup_file) {
    // After a refusal the home must compare equal to this snapshot.
    const auto before = snapshot();
    const auto result = restore(backup_file.string());
    // An unexpected success is recorded as a failure and an empty message is returned, so the
    // caller's text check fails as well instead of crashing.
    if (result) {
      ADD_FAILURE() << "restored into " << result->path;
      return base::LibraryError::message("");
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(test::names_with_prefix(home_.app_support(), ".twe-stage-").empty());
    return result.error();
  }

  base::LibraryError refused_text(const std::string& text) {
    // Each call overwrites the same file, so no case sees the text of an earlier one.
    test::write_bytes(outside("case.twebackup"), text);
    return refused(outside("case.twebackup"));
  }
};

TEST_F(RestoreFailure, TheValidBackupOfTheseCasesRestores) {
  Json backup = valid_backup();
  // The group's own metadata replaces whatever the notebooks root held.
  backup["entries"].push_back(file("Notebooks/.notebook.json", R"({"icon":"star"})"));
  test::write_bytes(outside("valid.twebackup"), backup.dump());
  const auto result = restore(outside("valid.twebackup").string());
  ASSERT_TRUE(result) << result.error().text();
  EXPECT_EQ(result->note_count, 1u);
  EXPECT_EQ(test::read_bytes(root() / result->path / ".notebook.json"),
            R"({"icon":"folder","colorHex":null})");
  EXPECT_EQ(test::read_bytes(root() / result->path / "Plan" / "Plan.md"), "# Plan\n");
}

TEST_F(RestoreFailure, RefusesBadEntriesWithoutChangingAnything) {
  // Each case changes a fresh copy of the valid backup in one way and names the message it
  // expects. Several faults share one message: a null, missing or wrong digest all fail the
  // checksum, and a repeated path, a root in another letter case or a path outside both roots are
  // all invalid or duplicate.
  const struct {
    const char* name;
    std::function<void(Json&)> change;
    const char* message;
  } cases[] = {
      {"upper-case digest",
       [](Json& b) {
         // Upper-casing keeps the digest's value, yet it is refused, so digests must be lower-case
         // hex text.
         std::string& digest =
             entry_at(b, "Notebooks/Plan/Plan.md")["sha256"].get_ref<std::string&>();
         for (char& c : digest) {
           c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         }
       },
       "备份校验失败，数据未恢复"},
      {"null digest", [](Json& b) { entry_at(b, "Notebooks/Plan/Plan.md")["sha256"] = nullptr; },
       "备份校验失败，数据未恢复"},
      {"no digest", [](Json& b) { entry_at(b, "Notebooks/Plan/Plan.md").erase("sha256"); },
       "备份校验失败，数据未恢复"},
      {"digest of other bytes",
       [](Json& b) { entry_at(b, "Notebooks/Plan/Plan.md")["sha256"] = base::sha256_hex("x"); },
       "备份校验失败，数据未恢复"},
      {"bad Base64", [](Json& b) { entry_at(b, "Notebooks/Plan/Plan.md")["data"] = "IyBQbGFu\n"; },
       "备份数据损坏"},
      {"same path twice",
       [](Json& b) { b["entries"].push_back(file("Notebooks/Plan/Plan.md", "# Plan\n")); },
       "备份路径无效或重复"},
      {"root in other case", [](Json& b) { b["entries"].push_back(directory("notebooks/x")); },
       "备份路径无效或重复"},
      {"outside both roots", [](Json& b) { b["entries"].push_back(file("Other/x", "x")); },
       "备份路径无效或重复"},
      {"parent step", [](Json& b) { b["entries"].push_back(file("Notebooks/../x", "x")); },
       "文件包含不安全的相对路径"},
      {"absolute", [](Json& b) { b["entries"].push_back(directory("/Notebooks/x")); },
       "文件包含不安全的相对路径"},
      {"file over an implied directory",
       [](Json& b) {
         // b.md implies a directory A, so the later file entry A conflicts even though no
         // directory entry names it.
         b["entries"].push_back(file("Notebooks/A/b.md", "b"));
         b["entries"].push_back(file("Notebooks/A", "a"));
       },
       "备份中的文件路径冲突"},
      {"file over a directory entry",
       [](Json& b) {
         // D/x is written as a file, and then D/x/y needs it as a directory, so the operating
         // system refuses with EEXIST.
         b["entries"].push_back(directory("Notebooks/D"));
         b["entries"].push_back(file("Notebooks/D/x", "x"));
         b["entries"].push_back(file("Notebooks/D/x/y", "y"));
       },
       std::strerror(EEXIST)},
      {"no trash", [](Json& b) { erase_entries(b, "Trash"); }, "备份缺少笔记库或回收站"},
      {"no notebooks", [](Json& b) { erase_entries(b, "Notebooks"); }, "备份缺少笔记库或回收站"},
      {"notebooks as a file",
       [](Json& b) {
         // A file named Notebooks does not count as the notebooks root.
         erase_entries(b, "Notebooks");
         b["entries"].push_back(file("Notebooks", "x"));
       },
       "备份缺少笔记库或回收站"},
      {"trash item without payload",
       [](Json& b) { erase_entries(b, std::string("Trash/") + kTrashId + "/payload"); },
       "回收站备份损坏"},
      {"trash item of unknown kind",
       [](Json& b) {
         // The kind folder is not among the accepted kinds, so the record counts as damaged.
         replace_meta(b, std::string(R"({"id":")") + kTrashId +
                             R"(","kind":"folder","originalPath":"Diary/Gone","title":"Gone",)"
                             R"("trashedAt":"2024-01-02T03:04:05Z"})");
       },
       "回收站备份损坏"},
      {"trash item with an unsafe original path",
       [](Json& b) {
         // An original path that steps out with .. is refused even though it sits inside a trash
         // record.
         replace_meta(b, std::string(R"({"id":")") + kTrashId +
                             R"(","kind":"note","originalPath":"../Gone","title":"Gone",)"
                             R"("trashedAt":"2024-01-02T03:04:05Z"})");
       },
       "文件包含不安全的相对路径"},
      {"trash item without record", [](Json& b) { erase_entries(b, meta_path()); },
       std::strerror(ENOENT)},
      {"trash record that is not JSON", [](Json& b) { replace_meta(b, "{not json"); },
       "parse error at line 1, column 3"},
      {"trash record without title",
       [](Json& b) {
         // A record without a title is refused even though its id, kind, path and time are
         // present.
         replace_meta(
             b,
             R"({"id":"x","kind":"note","originalPath":"a","trashedAt":"2024-01-02T03:04:05Z"})");
       },
       "meta.json is not a trash record"},
      {"stray file in the trash", [](Json& b) { b["entries"].push_back(file("Trash/stray", "x")); },
       std::strerror(ENOTDIR)},
      {"wrong format", [](Json& b) { b["format"] = "tarnwickeditor"; }, "不支持的备份格式"},
      {"wrong version", [](Json& b) { b["version"] = 2; }, "不支持的备份格式"},
      {"format after a bad entry",
       [](Json& b) {
         // The data is made invalid and the format key is moved to the end with another value. The
         // format error still wins, so the header is checked before any entry is decoded.
         entry_at(b, "Notebooks/Plan/Plan.md")["data"] = "!!!!";
         b.erase("format");
         b["format"] = "Other";
       },
       "不支持的备份格式"},
      {"version type", [](Json& b) { b["version"] = "1"; }, "\"version\" must be"},
      {"negative version", [](Json& b) { b["version"] = -1; }, "\"version\" must be"},
      {"version beyond 32 bits", [](Json& b) { b["version"] = 4294967297u; },
       "\"version\" must be"},
      {"fractional version", [](Json& b) { b["version"] = 1.0; }, "\"version\" must be"},
      {"no format", [](Json& b) { b.erase("format"); }, "missing key \"format\""},
      {"no version", [](Json& b) { b.erase("version"); }, "missing key \"version\""},
      {"no entries", [](Json& b) { b.erase("entries"); }, "missing key \"entries\""},
      {"entries as an object", [](Json& b) { b["entries"] = Json::object(); },
       "\"entries\" must be an array"},
      {"entry as an array", [](Json& b) { b["entries"].push_back(Json::array({"Trash/x"})); },
       "every entry must be an object"},
      {"entry without path",
       [](Json& b) {
         // An entry object with no path key.
         b["entries"].push_back(Json{{"data", nullptr}});
       },
       "missing key \"path\""},
      {"path as a number", [](Json& b) { b["entries"][0]["path"] = 1; },
       "\"path\" must be a string"},
      {"data as a number", [](Json& b) { entry_at(b, "Notebooks")["data"] = 0; },
       "\"data\" must be a string or null"},
      {"digest as an array", [](Json& b) { entry_at(b, "Notebooks")["sha256"] = Json::array(); },
       "\"sha256\" must be a string or null"},
  };
  // Messages are searched for as substrings because some errors carry more text, such as an OS
  // error's code.
  for (const auto& one : cases) {
    SCOPED_TRACE(one.name);
    Json backup = valid_backup();
    one.change(backup);
    const base::LibraryError error = refused_text(backup.dump());
    EXPECT_NE(error.text().find(one.message), std::string::npos) << error.text();
  }
}

// Duplicates are the paths the stage's file system takes for one: where it
// merges letter case, paths that differ only in case, in any script.
TEST_F(RestoreFailure, PathsThatDifferInCaseAreDuplicatesOnlyWhereTheFileSystemMergesThem) {
  const std::vector<std::string> variants = {"Notebooks/Plan", "Notebooks/PLAN", "Notebooks/Ärger",
                                             "Notebooks/äRGER"};
  // The same entries are added once with the file system said to keep case and once with it said
  // to merge case. Each odd variant differs from the one before it only in letter case, once in
  // plain Latin letters and once with a letter that has a diaeresis.
  for (const bool merges : {false, true}) {
    SCOPED_TRACE(merges ? "merging case" : "keeping case");
    const fs::path stage = outside(merges ? "merging" : "keeping");
    RestoreEntries entries(stage, merges);
    ASSERT_TRUE(entries.add(BackupEntry{.path = "Notebooks"}));
    for (std::size_t at = 0; at < variants.size(); ++at) {
      const auto added = entries.add(BackupEntry{.path = variants[at]});
      // Only when case is merged are the odd variants duplicates.
      if (merges && at % 2 == 1) {
        ASSERT_FALSE(added) << variants[at];
        EXPECT_EQ(added.error().text(), "备份路径无效或重复");
      } else {
        EXPECT_TRUE(added) << variants[at];
      }
    }
    // An exact repeat is a duplicate in both modes.
    const auto again = entries.add(BackupEntry{.path = "Notebooks/Plan"});
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().text(), "备份路径无效或重复");
  }
}

// The file system of a temporary home keeps letter case: the probe says so,
// and leaves its file where it looked.
TEST_F(RestoreFailure, TheProbeFindsThatThisFileSystemKeepsCase) {
  // The probe needs an existing directory to write into.
  const fs::path probed = outside("probed");
  fs::create_directory(probed);
  const auto merges = merges_letter_case(probed);
  ASSERT_TRUE(merges) << merges.error().text();
  EXPECT_FALSE(*merges);
  // Exactly one .twe-case- file is left in the probed directory.
  EXPECT_EQ(test::names_with_prefix(probed, ".twe-case-").size(), 1u);
  const auto missing = merges_letter_case(outside("missing"));
  ASSERT_FALSE(missing);
  // A missing directory gives an OS error with ENOENT instead of an answer.
  EXPECT_EQ(missing.error().os_code(), ENOENT);
}

TEST_F(RestoreFailure, JsonErrorsCarryLineAndColumn) {
  const std::string duplicate = "{\"format\": \"TarnwickEditor\",\n\"version\": 1,\n"
                                "\"entries\": [{\"path\": \"Notebooks\",\n  \"path\": \"Trash\"}]}";
  const base::LibraryError repeated = refused_text(duplicate);
  EXPECT_EQ(repeated.kind(), base::LibraryError::Kind::Json);
  EXPECT_EQ(repeated.text(), "parse error at line 4, column 8: duplicate key \"path\"");

  // The first 200 characters of the indented dump end partway through the document, so the parser
  // reports a position.
  const base::LibraryError truncated = refused_text(valid_backup().dump(1).substr(0, 200));
  EXPECT_EQ(truncated.kind(), base::LibraryError::Kind::Json);
  EXPECT_NE(truncated.text().find("parse error at line"), std::string::npos) << truncated.text();

  // Trailing text is an error even after a complete backup, and wins over a bad entry.
  Json bad = valid_backup();
  // The data is invalid and text follows the backup. The whole text is parsed before any entry is
  // decoded, so the JSON error is returned.
  entry_at(bad, "Notebooks/Plan/Plan.md")["data"] = "!!!!";
  const base::LibraryError trailing = refused_text(bad.dump() + " x");
  EXPECT_EQ(trailing.kind(), base::LibraryError::Kind::Json);
  EXPECT_NE(trailing.text().find("expected end of input"), std::string::npos) << trailing.text();

  // Empty text, an array, null and a document with a repeated key all give JSON-kind errors.
  for (const char* text : {"", "[]", "null", "{\"format\": \"TarnwickEditor\", \"format\": 1}"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(refused_text(text).kind(), base::LibraryError::Kind::Json);
  }
}

TEST_F(RestoreFailure, MoreThan50000EntriesAreUnsupported) {
  // A bad first entry keeps the rest from being written out; which error
  // wins shows whether the count is within the limit.
  Json backup = valid_backup();
  entry_at(backup, "Notebooks/Plan/Plan.md")["data"] = "!!!!";
  // Directory entries are added until there are exactly 50000, counting the nine of the valid
  // backup.
  while (backup["entries"].size() < 50000) {
    backup["entries"].push_back(
        directory("Notebooks/d" + std::to_string(backup["entries"].size())));
  }
  // At 50000 the count passes and the bad data is reached, so the data-corrupt error comes back.
  EXPECT_EQ(refused_text(backup.dump()).text(), "备份数据损坏");

  backup["entries"].push_back(directory("Notebooks/one-more"));
  // One entry more gives the unsupported-format error before any entry is decoded.
  EXPECT_EQ(refused_text(backup.dump()).text(), "不支持的备份格式");
}

TEST_F(RestoreFailure, RefusesFilesThatAreNoBackup) {
  fs::create_directories(outside("folder"));
  test::write_bytes(outside("real.twebackup"), valid_backup().dump());
  // The link points at a valid backup and is still refused, so the path itself must be a regular
  // file and a link is not followed.
  fs::create_symlink(outside("real.twebackup"), outside("link.twebackup"));
  ASSERT_EQ(::mkfifo(outside("fifo").c_str(), 0600), 0);
  test::write_bytes(outside("huge.twebackup"), "");
  // The file is extended to 536870913 bytes, one over 512 MiB, and is refused by its size before
  // it is read.
  ASSERT_EQ(::truncate(outside("huge.twebackup").c_str(), 536870913), 0);
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"folder", "备份文件无效或过大"},
      {"huge.twebackup", "备份文件无效或过大"},
      {"link.twebackup", "不支持符号链接或特殊文件"},
      {"fifo", "不支持符号链接或特殊文件"},
      {"missing.twebackup", std::strerror(ENOENT)},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.name);
    const base::LibraryError error = refused(outside(one.name));
    EXPECT_NE(error.text().find(one.message), std::string::npos) << error.text();
  }
}

TEST_F(RestoreFailure, DecodedContentIsLimitedTo256MiB) {
  // One file of 256 MiB + 1 zero bytes; the limit is met before its digest is checked.
  {
    std::ofstream out(outside("big.twebackup"), std::ios::binary);
    out << R"({"format":"TarnwickEditor","version":1,"entries":[)"
        << R"({"path":"Notebooks"},{"path":"Trash"},{"path":"Notebooks/big","data":")";
    const std::string chunk(4 * 1024 * 1024, 'A');
    // 268435455 is 256 MiB minus one, and 89478485 groups of four characters decode to exactly
    // that many bytes. AAA= adds two more bytes, 268435457 in all, which is one over the limit.
    std::uint64_t left = 268435455 / 3 * 4; // whole quanta for 268435455 bytes
    while (left > 0) {
      // The text is written in 4 MiB chunks, so it is never held in memory whole.
      const std::uint64_t now = std::min<std::uint64_t>(left, chunk.size());
      out.write(chunk.data(), static_cast<std::streamsize>(now));
      left -= now;
    }
    out << R"(AAA=","sha256":null}]})";
    ASSERT_TRUE(out.flush());
  }
  EXPECT_EQ(refused(outside("big.twebackup")).text(), "备份超过 256 MB 限制");
}

TEST_F(RestoreFailure, Base64TextIsLimitedTo512MiB) {
  // The file is checked against the same limit before it is read, so only a
  // file that grows while it is read gets this far: the entries go straight
  // to the writer here. A small file first, then text up to the limit and one
  // byte beyond it, which is refused before it is decoded.
  std::string big(536870912 - 4, '!');
  // The small entry's four characters plus this text add up to exactly 512 MiB when beyond is 0.
  // '!' is not Base64, so at the limit the text reaches the decoder and is refused as corrupt,
  // while one byte more is refused for its size.
  for (const std::size_t beyond : {0, 1}) {
    SCOPED_TRACE(beyond);
    const fs::path stage = outside("stage-" + std::to_string(beyond));
    RestoreEntries entries(stage, false);
    BackupEntry root{.path = "Notebooks"};
    ASSERT_TRUE(entries.add(root));
    BackupEntry small{.path = "Notebooks/small",
                      .has_data = true,
                      .data = "AAAA",
                      .has_sha256 = true,
                      .sha256 = base::sha256_hex(std::string(3, '\0'))};
    ASSERT_TRUE(entries.add(small));
    // resize only adds or keeps '!' characters. On the first pass the text already has this size.
    big.resize(536870912 - 4 + beyond, '!');
    BackupEntry last{.path = "Notebooks/big", .has_data = true, .data = std::move(big)};
    const auto refused = entries.add(last);
    // The text is taken back from the entry so the next pass can resize it instead of building it
    // anew.
    big = std::move(last.data);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), beyond ? "备份超过大小限制" : "备份数据损坏");
    // Only the small file reached the stage. Nothing of the refused entry was written.
    EXPECT_EQ(test::tree_of(stage),
              (std::map<std::string, std::string>{{"Notebooks", "<dir>"},
                                                  {"Notebooks/small", std::string(3, '\0')}}));
  }
}

// Renames across file systems fail: with a root of the library linked to a
// directory on another file system, moving the restored notebooks, or the
// trash items after them, fails. Whatever was moved already goes again.
TEST_F(RestoreFailure, AFailedMoveIntoTheLibraryUndoesTheOthers) {
  // mkdtemp replaces the X characters in place, so the pattern must be a writable string.
  std::string pattern = "/dev/shm/twe-other-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path other = pattern;
  struct stat here, there;
  ASSERT_EQ(::stat(home_.path().c_str(), &here), 0);
  ASSERT_EQ(::stat(other.c_str(), &there), 0);
  // The test needs two file systems. When /dev/shm shares a device with the temporary home, the
  // test is skipped.
  if (here.st_dev == there.st_dev) {
    fs::remove_all(other);
    GTEST_SKIP() << "/dev/shm is on the same file system as the temporary home";
  }
  test::write_bytes(outside("valid.twebackup"), valid_backup().dump());
  for (const char* moved_root : {"Notebooks", "Trash"}) {
    SCOPED_TRACE(moved_root);
    const fs::path in_library = home_.app_support() / moved_root;
    // The root is copied to the other file system and a symlink is left in its place, so renames
    // from the stage into it cross devices.
    fs::copy(in_library, other / moved_root, fs::copy_options::recursive);
    fs::remove_all(in_library);
    fs::create_symlink(other / moved_root, in_library);
    const auto linked = test::tree_of(other / moved_root);

    // The refusal carries EXDEV as an OS error, and the linked root's tree is unchanged, so
    // anything moved in earlier was taken out again.
    const base::LibraryError error = refused(outside("valid.twebackup"));
    EXPECT_EQ(error.kind(), base::LibraryError::Kind::Os);
    EXPECT_EQ(error.os_code(), EXDEV);
    EXPECT_EQ(test::tree_of(other / moved_root), linked);

    // The link is removed and the root copied back, so the next pass starts from the original
    // layout.
    fs::remove(in_library);
    fs::copy(other / moved_root, in_library, fs::copy_options::recursive);
  }
  fs::remove_all(other);
}

} // namespace
} // namespace twe::transfer
