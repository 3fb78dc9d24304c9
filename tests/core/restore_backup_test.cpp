/*
 * Tests restoring a library backup. The fixture builds a library with notes and two trashed items,
 * backed_up writes it to a file outside the home, and restore reads it back into a new notebook
 * group beside whatever the library already holds. The cases cover a fresh home with the sample
 * library, a home without even an application-support directory, an existing library left
 * untouched, names that differ only in case, a group name already taken, the unique_name counter
 * and a hand-written backup. Trees are compared as path-to-content maps from tree_of, where a
 * directory maps to "<dir>".
 */
#include "core/transfer/backup/restore.h"

#include "core/base/files.h"
#include "core/base/time_format.h"
#include "core/base/uuid.h"
#include "core/library/create_items.h"
#include "core/library/metadata.h"
#include "core/library/roots.h"
#include "core/library/trash.h"
#include "core/transfer/backup/backup.h"
#include "core/transfer/backup/unique_name.h"
#include "tests/core/backup_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Metadata the restore writes for the new group it creates. It is compared byte for byte, compact
// and with keys in this order.
constexpr const char* kGroupMeta = R"({"icon":"folder","colorHex":null})";

// A trash entry as it matters to a restore: its record and its payload.
struct TrashedItem {
  library::TrashMeta meta;
  std::map<std::string, std::string> payload;
};

// The entries of `trash` by original path.
std::map<std::string, TrashedItem> trashed_items(const fs::path& trash) {
  // Keyed by original_path, so two entries with the same original path would leave only the last
  // one seen. Callers assert the count to catch that.
  std::map<std::string, TrashedItem> items;
  for (const auto& entry : fs::directory_iterator(trash)) {
    auto meta = library::read_trash_meta(entry.path());
    if (!meta) {
      // An unreadable record fails the test, but the scan goes on so the other entries are still
      // compared.
      ADD_FAILURE() << "unreadable trash entry " << entry.path();
      continue;
    }
    // The path is copied out first because the next line moves the record into the map.
    const std::string original = meta->original_path;
    items[original] = {std::move(*meta), test::tree_of(entry.path() / "payload")};
  }
  return items;
}

class RestoreBackup : public test::TransferTest {
protected:
  fs::path backed_up(std::string_view name) {
    // The backup is written outside the home so it does not end up inside the library it is
    // restored into. A failed backup is reported, but the path is still returned and the later
    // restore then fails on it.
    const auto result = backup(outside(name).string());
    EXPECT_TRUE(result) << result.error().text();
    return outside(name);
  }
};

TEST_F(RestoreBackup, AFreshLibraryGetsEveryNoteAssetVersionAndTrashEntryBack) {
  make_rich_library();
  const fs::path file = backed_up("library.twebackup");
  const auto notebooks = test::tree_of(root());
  const auto trashed = trashed_items(trash());
  ASSERT_EQ(trashed.size(), 2u);

  test::TempHome fresh;
  // ensure_roots on the fresh home creates the roots with the sample library, which the restore
  // must leave exactly as it was.
  ASSERT_TRUE(library::ensure_roots()); // a first start: the sample library
  const fs::path fresh_root = fresh.app_support() / "Notebooks";
  const auto sample = test::tree_of(fresh_root);

  const auto result = restore(file.string());
  ASSERT_TRUE(result) << result.error().text();
  // The new group is named from a fixed prefix followed by the date and time: eight digits, a
  // dash, then six digits.
  EXPECT_TRUE(std::regex_match(result->path, std::regex("恢复 [0-9]{8}-[0-9]{6}"))) << result->path;
  // Only notes under the notebooks root count. The trashed notes come back in the trash but add
  // nothing to the count.
  EXPECT_EQ(result->note_count, 3u); // the two trashed notes do not count

  // The group holds the old notebooks tree plus its own metadata file, which the old root's tree
  // lacks.
  auto restored = test::tree_of(fresh_root / result->path);
  EXPECT_EQ(restored[".notebook.json"], kGroupMeta);
  restored.erase(".notebook.json");
  EXPECT_EQ(restored, notebooks);
  auto everything = test::tree_of(fresh_root);
  // With the group and everything under it removed, exactly the sample library remains.
  std::erase_if(everything, [&](const auto& entry) {
    return entry.first == result->path || entry.first.starts_with(result->path + "/");
  });
  EXPECT_EQ(everything, sample);

  const auto back = trashed_items(fresh.app_support() / "Trash");
  ASSERT_EQ(back.size(), trashed.size());
  std::set<std::string> ids;
  for (const auto& [original, item] : trashed) {
    SCOPED_TRACE(original);
    // Each trashed item's original path now starts with the group name, so taking it out of the
    // trash puts it inside the group.
    const auto found = back.find(result->path + "/" + original);
    ASSERT_NE(found, back.end());
    const library::TrashMeta& meta = found->second.meta;
    // Each item gets a new version-4 UUID, 36 characters long with the version digit at index 14.
    // It differs from the id in the backup, and the item's trash directory is named by it.
    EXPECT_TRUE(base::is_uuid_text(meta.id) && meta.id.size() == 36 && meta.id[14] == '4');
    EXPECT_NE(meta.id, item.meta.id);
    EXPECT_TRUE(fs::is_directory(fresh.app_support() / "Trash" / meta.id));
    ids.insert(meta.id);
    EXPECT_EQ(meta.kind, item.meta.kind);
    EXPECT_EQ(meta.title, item.meta.title);
    // Kind, title, times and payload are kept unchanged. Only the id and the original path differ.
    EXPECT_EQ(meta.trashed_at, item.meta.trashed_at);
    EXPECT_EQ(meta.created_at, item.meta.created_at);
    EXPECT_EQ(found->second.payload, item.payload);
    const std::string text =
        test::read_bytes(fresh.app_support() / "Trash" / meta.id / "meta.json");
    // Parsing and then dumping compactly gives back the same text, so the record is written
    // without whitespace.
    EXPECT_EQ(Json::parse(text).dump(), text); // rewritten compact
  }
  EXPECT_EQ(ids.size(), 2u);
  // No staging directory is left in application support after a success.
  EXPECT_TRUE(test::names_with_prefix(fresh.app_support(), ".twe-stage-").empty());

  // Taken out of the trash, an item lands inside the restored notebook.
  const std::string gone = back.at(result->path + "/Diary/Gone").meta.id;
  ASSERT_TRUE(library::restore_trash_item(gone));
  EXPECT_EQ(test::tree_of(fresh_root / result->path / "Diary" / "Gone"),
            trashed.at("Diary/Gone").payload);
}

TEST_F(RestoreBackup, WithoutALibraryOnlyASoundBackupMakesOne) {
  make_rich_library();
  const fs::path file = backed_up("library.twebackup");
  const std::string text = test::read_bytes(file);
  const std::string head = R"({"format":"TarnwickEditor",)";
  ASSERT_TRUE(text.starts_with(head));
  // Every entry is sound; what spoils each file comes only after the last one.
  test::write_bytes(outside("trailing.twebackup"), text + "x");
  // Moves the format key to the end with another value: the text after the head, minus its final
  // brace, then the bad format and a new brace. The header fault is therefore met only after every
  // entry has been read.
  test::write_bytes(outside("format-last.twebackup"),
                    "{" + text.substr(head.size(), text.size() - head.size() - 1) +
                        R"(,"format":"Other"})");

  test::TempHome fresh; // not even the application-support directory exists
  for (const char* name : {"trailing.twebackup", "format-last.twebackup"}) {
    SCOPED_TRACE(name);
    const auto result = restore(outside(name).string());
    ASSERT_FALSE(result);
    // Nothing at all is created, not even the application-support directory, so a restore writes
    // nothing until the whole file has been checked.
    EXPECT_EQ(test::tree_of(fresh.path()), (std::map<std::string, std::string>{}));
  }
  EXPECT_EQ(restore(outside("format-last.twebackup").string()).error().text(), "不支持的备份格式");

  // A sound one makes the library as a first start would, and restores beside it.
  const auto result = restore(file.string());
  ASSERT_TRUE(result) << result.error().text();
  // A sound backup creates the trash and the notebooks root as a first start would, sample library
  // included, so the root holds more than the restored group.
  EXPECT_TRUE(fs::is_directory(fresh.app_support() / "Trash"));
  const fs::path fresh_root = fresh.app_support() / "Notebooks";
  auto restored = test::tree_of(fresh_root / result->path);
  restored.erase(".notebook.json");
  EXPECT_EQ(restored, test::tree_of(root()));
  EXPECT_GT(std::distance(fs::directory_iterator(fresh_root), fs::directory_iterator()), 1);
  // No temporary entry with the .twe- prefix is left in application support.
  EXPECT_TRUE(test::names_with_prefix(fresh.app_support(), ".twe-").empty());
}

TEST_F(RestoreBackup, LeavesTheExistingLibraryAsItWas) {
  make_rich_library();
  const fs::path file = backed_up("library.twebackup");
  const auto before = snapshot();
  const auto result = restore(file.string());
  ASSERT_TRUE(result) << result.error().text();
  auto after = snapshot();
  // Dropping the new group and any trash entry that did not exist before must leave the snapshot
  // unchanged. Existing trash entries keep their names and contents.
  std::erase_if(after, [&](const auto& entry) {
    return entry.first.starts_with("Notebooks/" + result->path) ||
           (entry.first.starts_with("Trash/") && !before.contains(entry.first));
  });
  EXPECT_EQ(after, before);
  // The two original trash items plus the two restored ones.
  EXPECT_EQ(trashed_items(trash()).size(), 4u);
}

// Names that differ only in letter case are distinct on this file system, so a
// library the app made with them backs up and restores whole.
TEST_F(RestoreBackup, NamesThatDifferOnlyInCaseComeBackSideBySide) {
  ASSERT_TRUE(library::create_notebook("Work", std::nullopt));
  const std::pair<const char*, const char*> pairs[] = {{"Plan", "plan"}, {"Ärger", "ärger"}};
  for (const auto& [note, notebook] : pairs) {
    ASSERT_TRUE(library::create_note("Work", note));
    ASSERT_TRUE(library::create_notebook(notebook, "Work")) << notebook;
    ASSERT_TRUE(library::create_note(std::string("Work/") + notebook, "Inside"));
  }
  // Both names exist as separate directories, which only a file system that keeps letter case
  // allows.
  ASSERT_TRUE(fs::is_directory(root() / "Work/plan") && fs::is_directory(root() / "Work/Plan"));
  const auto library_before = test::tree_of(root() / "Work");
  const fs::path file = backed_up("cases.twebackup");

  const auto result = restore(file.string());
  ASSERT_TRUE(result) << result.error().text();
  // Two notes sit directly in Work and one inside each case-variant notebook.
  EXPECT_EQ(result->note_count, 4u);
  EXPECT_EQ(test::tree_of(root() / result->path / "Work"), library_before);
}

TEST_F(RestoreBackup, AGroupNameInUseGetsANumber) {
  const fs::path file = backed_up("empty.twebackup");
  // Every name the restore could take in the next seconds is in use already.
  std::set<std::string> taken;
  const auto now = std::chrono::system_clock::now();
  // Names for this second and the next four are taken first. Whichever second the restore reads,
  // its first choice is in use and it falls back to the number 2.
  for (int second = 0; second < 5; ++second) {
    const std::string name =
        "恢复 " + base::format_local_time(now + std::chrono::seconds(second), "%Y%m%d-%H%M%S");
    make_notebook(name);
    taken.insert(name);
  }
  const auto result = restore(file.string());
  ASSERT_TRUE(result) << result.error().text();
  ASSERT_TRUE(result->path.ends_with(" 2")) << result->path;
  // Stripping the two-character suffix gives one of the taken names.
  EXPECT_TRUE(taken.contains(result->path.substr(0, result->path.size() - 2))) << result->path;
  EXPECT_EQ(test::read_bytes(root() / result->path / ".notebook.json"), kGroupMeta);
  // An empty library backs up to no notes, yet the group is still made with its metadata.
  EXPECT_EQ(result->note_count, 0u);
}

TEST_F(RestoreBackup, UniqueNamesCountUpTo9999) {
  // A free name is used as it is. A plain file named Taken 2 blocks that candidate just as a
  // directory would, so the count moves on to 3.
  EXPECT_EQ(unique_name("Free"), "Free");
  make_notebook("Taken");
  test::write_bytes(root() / "Taken 2", "a file counts too");
  EXPECT_EQ(unique_name("Taken"), "Taken 3");
  // Any entry takes a name; empty files are the cheapest to make and remove.
  for (int n = 1; n <= 9999; ++n) {
    const int fd = ::creat((root() / base::name_candidate("Full", n)).c_str(), 0666);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  const auto none = unique_name("Full");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text(), "无法生成不重复的名称");
}

TEST_F(RestoreBackup, AcceptsKeysInAnyOrderAndUnknownKeys) {
  // Top-level keys and entry keys come in an unusual order, with an unknown key at both levels.
  // The Trash directory entry omits sha256, while the empty file carries an empty data string
  // together with its digest.
  const std::string text =
      R"({"entries":[{"extra":{"nested":[1,{"x":null}]},"sha256":null,"path":"Notebooks"},)"
      R"({"path":"Trash","data":null},)"
      R"({"sha256":"2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824",)"
      R"("data":"aGVsbG8=","path":"Notebooks/Note/Note.md"},)"
      R"({"path":"Notebooks/Note/.note.json","data":"","sha256":)"
      R"("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"}],)"
      R"("comment":"made by hand","version":1,"format":"TarnwickEditor"})";
  test::write_bytes(outside("hand.twebackup"), text);
  const auto result = restore(outside("hand.twebackup").string());
  ASSERT_TRUE(result) << result.error().text();
  // The single note directory counts as one note, and the group's metadata is added beside it.
  EXPECT_EQ(result->note_count, 1u);
  EXPECT_EQ(test::tree_of(root() / result->path),
            (std::map<std::string, std::string>{{".notebook.json", kGroupMeta},
                                                {"Note", "<dir>"},
                                                {"Note/.note.json", ""},
                                                {"Note/Note.md", "hello"}}));
}

} // namespace
} // namespace twe::transfer
