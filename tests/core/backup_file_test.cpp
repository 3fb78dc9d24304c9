/*
 * Checks the backup file that backup() writes: its exact compact JSON shape, a listing of every
 * directory and file under the Notebooks and Trash roots with base64 data and a SHA-256 hex
 * digest, and refusal of links, special files, bad names, bad destinations and input over the size
 * and entry limits. Each refusal goes through refused(), which also checks that a failed backup
 * leaves the library, the destination and its folder unchanged.
 */
#include "core/transfer/backup/backup.h"

#include "core/base/base64.h"
#include "core/base/sha256.h"
#include "tests/core/backup_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

class BackupFile : public test::TransferTest {
protected:
  // The error of a backup that must fail; then no file may have appeared.
  std::string refused(const fs::path& destination) {
    // Taken before the call, so any change the failed backup made to the application-support tree
    // shows up as a difference.
    const auto library = snapshot();
    const auto result = backup(destination.string());
    if (result) {
      ADD_FAILURE() << "backed up to " << result->path;
      // An empty string matches no expected message, so the caller's check fails as well.
      return {};
    }
    EXPECT_EQ(snapshot(), library);
    EXPECT_FALSE(fs::exists(destination));
    // No entry named with the .twe-write- prefix may be left next to the destination.
    EXPECT_TRUE(test::names_with_prefix(destination.parent_path(), ".twe-write-").empty());
    return result.error().text();
  }
};

TEST_F(BackupFile, AnEmptyLibraryHoldsTheTwoRoots) {
  const auto result = backup(outside("empty.twebackup").string());
  ASSERT_TRUE(result) << result.error().text();
  EXPECT_EQ(result->path, outside("empty.twebackup").string());
  EXPECT_EQ(result->note_count, 0u);
  // Directories carry null data and sha256, and even an empty library holds both roots, in this
  // order.
  EXPECT_EQ(test::read_bytes(outside("empty.twebackup")),
            R"({"format":"TarnwickEditor","version":1,"entries":[)"
            R"({"path":"Notebooks","data":null,"sha256":null},)"
            R"({"path":"Trash","data":null,"sha256":null}]})");
}

TEST_F(BackupFile, HoldsEveryFileAndDirectoryOfNotebooksAndTrash) {
  make_rich_library();
  // A half-written file with the .twe-write- prefix must be left out of the backup; the expected
  // map below skips such names the same way.
  test::write_bytes(root() / "Work" / ".twe-write-0b7e5c56-4a4c-4b8e-9a55-2f1b2c3d4e5f", "half");
  const auto result = backup(outside("full.twebackup").string());
  ASSERT_TRUE(result) << result.error().text();
  // Three notes in notebooks and two in the trash.
  EXPECT_EQ(result->note_count, 5u);

  const std::string text = test::read_bytes(outside("full.twebackup"));
  const Json file = Json::parse(text);
  // Dumping the parsed ordered JSON gives compact output, so equality proves the file has no extra
  // spaces or line breaks.
  EXPECT_EQ(file.dump(), text); // compact
  EXPECT_EQ(file["format"], "TarnwickEditor");
  EXPECT_EQ(file["version"], 1);

  std::map<std::string, std::string> expected;
  for (const char* root : {"Notebooks", "Trash"}) {
    expected[root] = "<dir>";
    for (const auto& [path, content] : test::tree_of(home_.app_support() / root)) {
      if (path.find(".twe-write-") == std::string::npos) {
        expected[std::string(root) + "/" + path] = content;
      }
    }
  }
  std::map<std::string, std::string> found;
  std::set<std::string> directories;
  std::string bytes;
  for (const Json& entry : file["entries"]) {
    // Each entry has exactly path, data and sha256, with path first.
    ASSERT_EQ(entry.size(), 3u);
    const std::string path = entry["path"];
    SCOPED_TRACE(path);
    EXPECT_EQ(entry.begin().key(), "path");
    const auto slash = path.rfind('/');
    if (slash != std::string::npos) {
      // Parents come first: for example, Notebooks/Work/Plan is accepted only after Notebooks/Work
      // was seen as a directory entry.
      EXPECT_TRUE(directories.contains(path.substr(0, slash))) << "listed before its directory";
    }
    if (entry["data"].is_null()) {
      EXPECT_TRUE(entry["sha256"].is_null());
      directories.insert(path);
      found[path] = "<dir>";
      continue;
    }
    ASSERT_TRUE(base::decode_base64(entry["data"].get<std::string>(), bytes));
    // The digest is taken over the decoded bytes, not over the base64 text.
    EXPECT_EQ(entry["sha256"], base::sha256_hex(bytes));
    found[path] = bytes;
  }
  EXPECT_EQ(found, expected);
  EXPECT_EQ(file["entries"][0]["path"], "Notebooks");
}

TEST_F(BackupFile, RefusesWhatCannotBeBackedUp) {
  const fs::path destination = outside("out.twebackup");
  {
    make_note("Work/Plan", "text");
    fs::create_symlink(outside("elsewhere"), root() / "Work" / "link");
    // A symbolic link under Notebooks refuses the whole backup; the link is removed again so the
    // next case sees only its own problem.
    EXPECT_EQ(refused(destination), "不支持符号链接或特殊文件");
    fs::remove(root() / "Work" / "link");
  }
  {
    ASSERT_EQ(::mkfifo((home_.app_support() / "Trash" / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(refused(destination), "不支持符号链接或特殊文件");
    fs::remove(home_.app_support() / "Trash" / "fifo");
  }
  {
    test::write_bytes(root() / "Work" / "bad\xff.md", "x");
    EXPECT_EQ(refused(destination), "文件名不是有效 UTF-8");
    fs::remove(root() / "Work" / "bad\xff.md");
  }
  // A destination inside the application-support directory is refused as well.
  EXPECT_EQ(refused(home_.app_support() / "out.twebackup"), "导出和备份目标不能放在应用数据目录内");
  test::write_bytes(destination, "already here");
  // refused() can't be used here because it expects the destination to be absent afterwards, but
  // this file exists on purpose and must keep its bytes.
  const auto taken = backup(destination.string());
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error().text(), "请选择一个尚不存在的目标文件或目录");
  EXPECT_EQ(test::read_bytes(destination), "already here");
}

TEST_F(BackupFile, ContentIsLimitedTo256MiB) {
  // Sparse files: the limit is checked against sizes before anything is read.
  const fs::path big = root() / "Big" / "assets" / "big.bin";
  test::write_bytes(big, "");
  // The sparse file and the 10 bytes of small.bin together make 268,435,456 bytes, exactly 256
  // MiB, which must still be accepted.
  ASSERT_EQ(::truncate(big.c_str(), 268435456 - 10), 0);
  test::write_bytes(root() / "Big" / "small.bin", "0123456789");
  const auto exact = backup(outside("exact.twebackup").string());
  ASSERT_TRUE(exact) << exact.error().text();
  fs::remove(outside("exact.twebackup"));

  // One more byte, in the trash, makes 256 MiB plus 1, which must be refused.
  test::write_bytes(home_.app_support() / "Trash" / "one-more", "!");
  EXPECT_EQ(refused(outside("over.twebackup")), "单次操作最多支持 256 MB");
}

TEST_F(BackupFile, HoldsAtMost50000Entries) {
  // The two roots and 49,998 empty files below them.
  for (int i = 0; i < 49998; ++i) {
    const int fd = ::creat((root() / std::to_string(i)).c_str(), 0666);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  const auto full = backup(outside("full.twebackup").string());
  ASSERT_TRUE(full) << full.error().text();
  EXPECT_EQ(Json::parse(test::read_bytes(outside("full.twebackup")))["entries"].size(), 50000u);

  // Two roots plus 49,998 files made exactly 50,000 entries; this one extra file makes 50,001.
  test::write_bytes(home_.app_support() / "Trash" / "x", "");
  EXPECT_EQ(refused(outside("over.twebackup")), "文件数量超过 50000");
}

} // namespace
} // namespace twe::transfer
