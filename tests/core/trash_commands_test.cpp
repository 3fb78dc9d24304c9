/*
 * Tests the trash commands end to end through a test bridge: notes and notebooks move into
 * per-entry directories under the trash root, are listed, restored to their recorded paths, or
 * deleted for good. Each test builds a library on disk through the LibraryTest fixture, calls
 * commands by name with JSON arguments, and checks both the answers and the files left behind. The
 * helpers answer and error each expect one outcome of a call. The helpers tree and inode let a
 * test show that a payload was renamed rather than copied and came back byte for byte. The last
 * test calls the library's move functions directly with names that are not valid UTF-8.
 */
#include "core/base/json.h"
#include "core/base/time_format.h"
#include "core/base/uuid.h"
#include "core/library/listing.h"
#include "core/library/trash.h"
#include "tests/core/fake_platform.h"
#include "tests/core/library_fixture.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace twe::shell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::read_bytes;
using test::write_bytes;

// Uses lstat, so a final symlink is not followed. A failed call is recorded as a test failure and
// returns the zeroed st_ino, so later comparisons fail rather than crash.
ino_t inode(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_ino;
}

// Every file below `dir` with its content, by relative path.
std::vector<std::pair<std::string, std::string>> tree(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  // Directories get the marker "<dir>", so an empty directory still shows up in the comparison.
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    files.emplace_back(fs::relative(entry.path(), dir).string(),
                       entry.is_regular_file() ? read_bytes(entry.path()) : "<dir>");
  }
  // Sorting makes two trees comparable whatever order the iterator visited them in.
  std::sort(files.begin(), files.end());
  return files;
}

class TrashCommands : public test::LibraryTest {
protected:
  // Runs a command that must succeed and parses its text as JSON. A command with no result answers
  // null, which is why tests compare it with nullptr. On failure it returns a null json, so the
  // test can go on.
  json answer(std::string_view command, const json& args = json::object()) {
    const auto response = bridge_.call(command, args);
    EXPECT_TRUE(response) << command << ": " << response.error();
    return response ? json::parse(*response) : json();
  }

  // The mirror of answer: the call must fail, and its error text is returned for exact comparison.
  // An unexpected success yields an empty string.
  std::string error(std::string_view command, const json& args = json::object()) {
    const auto response = bridge_.call(command, args);
    EXPECT_FALSE(response) << command << " answered " << *response;
    return response ? std::string() : response.error();
  }

  // The directories in the trash root, by name.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    // Only directories count, so loose files in the trash root are ignored. Iteration order is
    // unspecified, and tests index this list only when it holds one entry.
    for (const auto& entry : fs::directory_iterator(trash())) {
      if (entry.is_directory()) {
        names.push_back(entry.path().filename().string());
      }
    }
    return names;
  }

  // A note with metadata, two versions and an asset, listed between two others.
  fs::path make_full_note() {
    const fs::path package = make_note("Work/Plan", "# Plan\n\nbody\n");
    make_note("Work/Alpha", "# Alpha\n");
    make_note("Work/Omega", "# Omega\n");
    write_bytes(package / ".note.json", "{\n  \"icon\": \"star\",\n  \"colorHex\": \"#f00\"\n}");
    write_bytes(package / "versions" / "v-20240101-000000-000.md", "# Plan\n\nold\n");
    write_bytes(package / "versions" / "v-20240102-000000-000.md", "# Plan\n\nolder\n");
    write_bytes(package / "assets" / "photo.png", "\x89PNG\r\n\x1a\npixels");
    // Plan sits between Alpha and Omega here, so the restore test can check that it comes back to
    // the same slot.
    write_bytes(root() / "Work" / ".order.json",
                R"({"notebooks": [], "notes": ["Alpha", "Plan", "Omega"]})");
    return package;
  }

  test::Bridge bridge_;
};

TEST_F(TrashCommands, ANoteGoesToTheTrashWholeAndComesBackInItsPlace) {
  const fs::path package = make_full_note();
  const auto before = tree(package);
  const ino_t moved = inode(package);
  const std::string order = read_bytes(root() / "Work" / ".order.json");

  // Taken before the move so that the recorded trash time can be bounded on both sides.
  const auto start = std::chrono::system_clock::now();
  EXPECT_EQ(answer("move_note_to_trash", {{"path", "Work/Plan"}}), nullptr);
  EXPECT_FALSE(fs::exists(package));
  // Trashing leaves the notebook's .order.json byte for byte as it was, still naming Plan.
  EXPECT_EQ(read_bytes(root() / "Work" / ".order.json"), order);

  ASSERT_EQ(entries().size(), 1u);
  const std::string id = entries()[0];
  EXPECT_TRUE(base::is_uuid_text(id));
  EXPECT_EQ(id.size(), 36u);
  const fs::path entry = trash() / id;
  // An equal inode number proves the payload directory itself was renamed into the entry.
  EXPECT_EQ(inode(entry / "payload"), moved) << "moved by a rename, not copied";
  EXPECT_EQ(tree(entry / "payload"), before);

  // meta.json: pretty, keys in order, UTC times with "Z".
  const auto meta = nlohmann::ordered_json::parse(read_bytes(entry / "meta.json"));
  std::vector<std::string> keys;
  for (const auto& [key, value] : meta.items()) {
    keys.push_back(key);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "kind", "originalPath", "title", "trashedAt",
                                            "createdAt"}));
  EXPECT_EQ(meta["id"], id);
  EXPECT_EQ(meta["kind"], "note");
  EXPECT_EQ(meta["originalPath"], "Work/Plan");
  EXPECT_EQ(meta["title"], "Plan");
  EXPECT_TRUE(read_bytes(entry / "meta.json").starts_with("{\n  \"id\": \""));
  // meta.json is written without a trailing newline.
  EXPECT_FALSE(read_bytes(entry / "meta.json").ends_with("\n"));
  const std::string trashed_at = meta["trashedAt"];
  EXPECT_TRUE(trashed_at.ends_with("Z")) << trashed_at;
  const auto trashed = base::parse_rfc3339(trashed_at);
  ASSERT_TRUE(trashed);
  EXPECT_GE(*trashed, start);
  EXPECT_LE(*trashed, std::chrono::system_clock::now());
  // createdAt depends on whether the file system reports a birth time for the payload; without one
  // it is null.
  if (const auto created = library::file_created_at(entry / "payload")) {
    EXPECT_EQ(meta["createdAt"], base::to_rfc3339(*created, base::UtcSuffix::Z));
  } else {
    EXPECT_EQ(meta["createdAt"], nullptr);
  }

  const json listed = answer("list_trash");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["id"], id);
  // list_trash reports the same instant, but with a +00:00 offset instead of Z.
  EXPECT_EQ(listed[0]["trashedAt"], base::to_rfc3339(*trashed, base::UtcSuffix::Offset));

  EXPECT_EQ(answer("restore_trash_item", {{"id", id}}), nullptr);
  EXPECT_TRUE(entries().empty());
  // The restore renames the same inode back to its original path.
  EXPECT_EQ(inode(package), moved);
  EXPECT_EQ(tree(package), before);
  EXPECT_EQ(read_bytes(root() / "Work" / ".order.json"), order);

  // Because .order.json was never touched, the restored note is listed in its old middle slot, and
  // its .note.json icon came back with it.
  const json notebooks = answer("list_notebooks");
  ASSERT_EQ(notebooks.size(), 1u);
  std::vector<std::string> titles;
  for (const auto& note : notebooks[0]["notes"]) {
    titles.push_back(note["title"]);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Alpha", "Plan", "Omega"}));
  EXPECT_EQ(notebooks[0]["notes"][1]["icon"], "star");
}

TEST_F(TrashCommands, ANotebookGoesWithEverythingBelowIt) {
  make_full_note();
  make_note("Work/Sub/Deep", "# Deep\n");
  write_bytes(root() / "Work" / ".notebook.json",
              "{\n  \"icon\": \"book\",\n  \"colorHex\": null\n}");
  // The root .order.json names Work; the check after trashing shows it is left as written.
  write_bytes(root() / ".order.json", R"({"notebooks": ["Work"], "notes": []})");
  const auto before = tree(root() / "Work");

  EXPECT_EQ(answer("move_notebook_to_trash", {{"path", "Work/"}}), nullptr);
  EXPECT_FALSE(fs::exists(root() / "Work"));
  const json listed = answer("list_trash");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["kind"], "notebook");
  EXPECT_EQ(listed[0]["originalPath"], "Work/") << "the path as the caller gave it";
  EXPECT_EQ(listed[0]["title"], "Work");
  EXPECT_EQ(read_bytes(root() / ".order.json"), R"({"notebooks": ["Work"], "notes": []})");

  EXPECT_EQ(answer("restore_trash_item", {{"id", listed[0]["id"]}}), nullptr);
  EXPECT_EQ(tree(root() / "Work"), before);
  EXPECT_TRUE(entries().empty());
}

// Each case pairs a command and path with its exact error text. A directory without a note file
// and a plain file get a different message from a missing path. Paths that climb out with .. or
// start with / share one message.
TEST_F(TrashCommands, TrashingRefusesWhatIsNotThere) {
  make_note("Work/Plan");
  make_notebook("Work/Empty");
  write_bytes(root() / "Loose.txt", "text");
  const struct {
    const char* command;
    const char* path;
    const char* message;
  } cases[] = {
      {"move_note_to_trash", "Work/Nope", "笔记不存在：Work/Nope"},
      {"move_note_to_trash", "Work/Empty", "不是有效笔记包：Work/Empty"},
      {"move_note_to_trash", "Loose.txt", "不是有效笔记包：Loose.txt"},
      {"move_note_to_trash", "../Work", "无效的笔记库相对路径"},
      {"move_notebook_to_trash", "Gone", "笔记本不存在：Gone"},
      {"move_notebook_to_trash", "Loose.txt", "笔记本不存在：Loose.txt"},
      {"move_notebook_to_trash", "/Work", "无效的笔记库相对路径"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error(c.command, {{"path", c.path}}), c.message) << c.command << " " << c.path;
  }
  // No refused call created an entry or disturbed the existing note.
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(fs::exists(root() / "Work" / "Plan" / "Plan.md"));
}

TEST_F(TrashCommands, ANotebookMayBeANotePackage) {
  make_note("Work/Plan", "# Plan\n");
  // move_notebook_to_trash accepts a note package's directory and records it with kind notebook.
  EXPECT_EQ(answer("move_notebook_to_trash", {{"path", "Work/Plan"}}), nullptr);
  EXPECT_EQ(answer("list_trash")[0]["kind"], "notebook");
}

TEST_F(TrashCommands, RestoringRecreatesADeletedNotebookAsAPlainDirectory) {
  make_note("Work/Sub/Plan", "# Plan\n");
  write_bytes(root() / "Work" / ".notebook.json", "{\n  \"icon\": \"book\"\n}");
  answer("move_note_to_trash", {{"path", "Work/Sub/Plan"}});
  // The parent notebooks are deleted after trashing, so the restore has to recreate them.
  fs::remove_all(root() / "Work");

  EXPECT_EQ(answer("restore_trash_item", {{"id", entries()[0]}}), nullptr);
  EXPECT_EQ(read_bytes(root() / "Work" / "Sub" / "Plan" / "Plan.md"), "# Plan\n");
  // The recreated notebooks are plain directories: the deleted .notebook.json is not brought back.
  EXPECT_FALSE(fs::exists(root() / "Work" / ".notebook.json"));
  EXPECT_FALSE(fs::exists(root() / "Work" / "Sub" / ".notebook.json"));
  EXPECT_TRUE(entries().empty());
}

TEST_F(TrashCommands, RestoringOntoAnOccupiedPathMovesNothing) {
  make_note("Work/Plan", "# Plan\nold\n");
  answer("move_note_to_trash", {{"path", "Work/Plan"}});
  const std::string id = entries()[0];

  // Another note of that name, then an empty directory, which a plain rename
  // would silently replace.
  make_note("Work/Plan", "# Plan\nnew\n");
  EXPECT_EQ(error("restore_trash_item", {{"id", id}}), "目标已存在：Work/Plan");
  EXPECT_EQ(read_bytes(root() / "Work" / "Plan" / "Plan.md"), "# Plan\nnew\n");
  fs::remove_all(root() / "Work" / "Plan");
  fs::create_directory(root() / "Work" / "Plan");
  // An empty directory at the target blocks the restore just as a note does.
  EXPECT_EQ(error("restore_trash_item", {{"id", id}}), "目标已存在：Work/Plan");
  EXPECT_TRUE(fs::is_empty(root() / "Work" / "Plan"));

  // Both refusals left the payload in the trash and the entry still listed.
  EXPECT_EQ(read_bytes(trash() / id / "payload" / "Plan.md"), "# Plan\nold\n");
  EXPECT_EQ(answer("list_trash").size(), 1u);
}

TEST_F(TrashCommands, RestoreReportsAnUnreadableRecord) {
  const std::string id = base::new_uuid();
  write_bytes(trash() / id / "payload" / "payload.md", "# payload\n");
  // A payload without meta.json fails with the operating system's missing-file text.
  EXPECT_EQ(error("restore_trash_item", {{"id", id}}), "No such file or directory (os error 2)");

  const std::string cut = "{\"id\": ";
  write_bytes(trash() / id / "meta.json", cut);
  const std::string reader = error("restore_trash_item", {{"id", id}});
  // A truncated record reports the JSON reader's own message, which includes the line and column.
  EXPECT_EQ(reader, base::parse_json(cut).error().text());
  EXPECT_NE(reader.find("line 1, column"), std::string::npos) << reader;

  // title and trashedAt are missing here.
  write_bytes(trash() / id / "meta.json", R"({"id": "x", "kind": "note", "originalPath": "A/B"})");
  EXPECT_EQ(error("restore_trash_item", {{"id", id}}),
            "meta.json is not a trash record: id, kind, originalPath, title and trashedAt are "
            "required");

  write_bytes(trash() / id / "meta.json",
              R"({"id": "x", "kind": "note", "originalPath": "../B", "title": "B",)"
              R"( "trashedAt": "2024-01-01T00:00:00Z"})");
  // A complete record whose originalPath climbs out is refused, and the payload stays in place.
  EXPECT_EQ(error("restore_trash_item", {{"id", id}}), "无效的笔记库相对路径");
  EXPECT_TRUE(fs::exists(trash() / id / "payload" / "payload.md"));

  // A FIFO with no writer would block a plain open for ever, and the storage lock with it.
  fs::remove(trash() / id / "meta.json");
  ASSERT_EQ(mkfifo((trash() / id / "meta.json").c_str(), 0600), 0);
  // The restore returns the parse error for empty input instead of hanging on the FIFO.
  EXPECT_EQ(error("restore_trash_item", {{"id", id}}), base::parse_json("").error().text());
}

TEST_F(TrashCommands, DeletingAnEntryForGood) {
  make_note("Work/Plan");
  answer("move_note_to_trash", {{"path", "Work/Plan"}});
  const std::string id = entries()[0];

  EXPECT_EQ(answer("permanently_delete_trash_item", {{"id", id}}), nullptr);
  EXPECT_TRUE(entries().empty());
  // Deleting an id that is already gone still succeeds.
  EXPECT_EQ(answer("permanently_delete_trash_item", {{"id", id}}), nullptr);

  // Ids that are not UUID text, including the empty one and a relative climb, are refused by both
  // commands. The library root survives the attempt.
  for (const char* bad : {"not-a-uuid", "../Notebooks", ""}) {
    EXPECT_EQ(error("permanently_delete_trash_item", {{"id", bad}}), "无效的回收站条目") << bad;
    EXPECT_EQ(error("restore_trash_item", {{"id", bad}}), "无效的回收站条目") << bad;
  }
  EXPECT_TRUE(fs::exists(root()));
}

TEST_F(TrashCommands, NamesThatAreNotUtf8AreTitledByKind) {
  // Such a package's Markdown file is named ".md".
  const std::string note_name = "Plan\xff";
  write_bytes(make_notebook("Work/" + note_name) / ".md", "# Plan\n");
  make_notebook("Box\xfe");
  // Called on the library directly, because these names are not valid UTF-8 text for a JSON
  // argument.
  const auto note = library::move_note_to_trash("Work/" + note_name);
  ASSERT_TRUE(note) << note.error().text();
  const auto notebook = library::move_notebook_to_trash("Box\xfe");
  ASSERT_TRUE(notebook) << notebook.error().text();

  std::vector<std::string> titles;
  for (const auto& item : answer("list_trash")) {
    titles.push_back(item["title"]);
  }
  std::sort(titles.begin(), titles.end());
  // Neither name can become a title, so each item is titled with its kind.
  EXPECT_EQ(titles, (std::vector<std::string>{"note", "notebook"}));
}

} // namespace
} // namespace twe::shell
