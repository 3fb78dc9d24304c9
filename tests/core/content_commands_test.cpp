/*
 * Drives the note-content commands through the test bridge by name with JSON arguments. It covers
 * reading, change-checked reading, saving with a conflict check, and listing, reading and
 * restoring versions. Each test starts from the single note that NoteTest provides and checks the
 * JSON answer or error text. It then checks the files on disk, so a refused command must also
 * leave the note and its versions as they were.
 */
#include "tests/core/content_fixture.h"
#include "tests/core/fake_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace twe::shell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using test::read_file;
using test::write_file;

class ContentCommands : public test::NoteTest {
protected:
  static constexpr const char* kOldId = "v-20240305-060708-250";
  static constexpr const char* kOldText = "# Plan\nold\n";

  // One old version, written 2024-03-05 06:07:08.25 UTC.
  void add_history() {
    fs::create_directory(versions());
    const fs::path file = versions() / (std::string(kOldId) + ".md");
    write_file(file, kOldText);
    test::set_modified(file, base::TimePoint(1709618828s + 250ms));
  }

  // The answer's JSON value; fails the test on an error answer.
  json answer(std::string_view command, const json& args) {
    const auto response = bridge_.call(command, args);
    EXPECT_TRUE(response) << command << ": " << response.error();
    // A failed call yields a null json, so the test can go on and report further differences.
    return response ? json::parse(*response) : json();
  }

  std::string error(std::string_view command, const json& args) {
    const auto response = bridge_.call(command, args);
    EXPECT_FALSE(response) << command << " answered " << *response;
    // An unexpected success returns an empty string, which matches no expected message.
    return response ? std::string() : response.error();
  }

  test::Bridge bridge_;
};

TEST_F(ContentCommands, ReadAndSaveANote) {
  EXPECT_EQ(answer("read_note", {{"path", kNote}}), kFirstText);

  const std::string second = "# Plan\n\n第二稿\n";
  // Saving answers null; expectedContent must equal the text on disk for the save to go through.
  EXPECT_EQ(
      answer("write_note", {{"path", kNote}, {"content", second}, {"expectedContent", kFirstText}}),
      nullptr);
  EXPECT_EQ(answer("read_note", {{"path", kNote}}), second);
  ASSERT_EQ(version_names().size(), 1u);
  // The save keeps the text it replaced as the note's one version.
  EXPECT_EQ(read_file(versions() / version_names()[0]), kFirstText);

  EXPECT_EQ(error("read_note", {{"path", "Work/Missing"}}), "笔记不存在或已移到回收站");
}

TEST_F(ContentCommands, ReadIfChangedSendsTheTextOnlyWhenItsDigestIsNotTheKnownOne) {
  // An empty digest is not the known one, so the text comes back together with its digest.
  const json first = answer("read_note_if_changed", {{"path", kNote}, {"digest", ""}});
  EXPECT_EQ(first["text"], kFirstText);
  const std::string digest = first["digest"];
  EXPECT_EQ(answer("read_note_if_changed", {{"path", kNote}, {"digest", digest}}),
            json({{"digest", digest}, {"text", nullptr}}));

  // Changed elsewhere, even to a text of the same length: the new text comes with a new digest.
  const std::string same_length = "# Plan\n\nfirst DRAFT\n";
  write_file(markdown(package_), same_length);
  const json changed = answer("read_note_if_changed", {{"path", kNote}, {"digest", digest}});
  EXPECT_EQ(changed["text"], same_length);
  EXPECT_NE(changed["digest"], digest);

  write_file(markdown(package_), "# Plan\n\xff\n");
  // Invalid UTF-8 in the note makes the change-checked read fail with the same error as a plain
  // read.
  EXPECT_EQ(error("read_note_if_changed", {{"path", kNote}, {"digest", changed["digest"]}}),
            error("read_note", {{"path", kNote}}));
  EXPECT_EQ(error("read_note_if_changed", {{"path", "Work/Missing"}, {"digest", ""}}),
            "笔记不存在或已移到回收站");
}

TEST_F(ContentCommands, AStaleSaveAnswersTheConflictAndChangesNothing) {
  write_file(markdown(package_), "# Plan\n\nchanged elsewhere\n");
  // The text on disk no longer equals expectedContent, so the save is refused with a message
  // starting with CONFLICT:.
  EXPECT_EQ(
      error("write_note",
            {{"path", kNote}, {"content", "# Plan\n\nmine\n"}, {"expectedContent", kFirstText}}),
      "CONFLICT: 笔记已被其他窗口或软件修改，原文件未覆盖");
  EXPECT_EQ(read_file(markdown(package_)), "# Plan\n\nchanged elsewhere\n");
  // No version is made either, since nothing was replaced.
  EXPECT_TRUE(version_names().empty());
}

TEST_F(ContentCommands, ARequiredStringSentAsNullFailsAndChangesNothing) {
  add_history();
  const struct {
    const char* command;
    json args;
    const char* key;
  } cases[] = {
      {"write_note",
       {{"path", kNote}, {"content", nullptr}, {"expectedContent", kFirstText}},
       "content"},
      {"write_note",
       {{"path", kNote}, {"content", "new"}, {"expectedContent", nullptr}},
       "expectedContent"},
      {"write_note", {{"content", "new"}, {"expectedContent", kFirstText}}, "path"},
      {"restore_note_version", {{"path", kNote}, {"versionId", nullptr}}, "versionId"},
      {"restore_note_version", {{"path", nullptr}, {"versionId", kOldId}}, "path"},
      {"read_note", {{"path", nullptr}}, "path"},
      {"list_note_versions", {{"path", 7}}, "path"},
  };
  // Each message must name both the command and the offending key, including when path is missing
  // and when it is sent as a number.
  for (const auto& c : cases) {
    const std::string message = error(c.command, c.args);
    EXPECT_NE(message.find(c.key), std::string::npos) << message;
    EXPECT_NE(message.find(c.command), std::string::npos) << message;
  }
  EXPECT_EQ(read_file(markdown(package_)), kFirstText);
  EXPECT_EQ(version_names(), std::vector<std::string>{std::string(kOldId) + ".md"});
  // Nothing was touched, not even the repair that reading does.
  EXPECT_FALSE(fs::exists(package_ / "assets"));
}

TEST_F(ContentCommands, ListReadAndRestoreVersions) {
  const test::ScopedTimeZone zone("UTC");
  add_history();
  // size is the byte length of kOldText, which is 11, and preview is its first line.
  EXPECT_EQ(bridge_.call("list_note_versions", {{"path", kNote}}),
            R"([{"id":"v-20240305-060708-250","createdAt":"2024-03-05 06:07:08","size":11,)"
            R"("preview":"# Plan"}])");
  EXPECT_EQ(answer("read_note_version", {{"path", kNote}, {"versionId", kOldId}}), kOldText);

  // Restoring answers the restored text and keeps the text it replaced as a new version.
  EXPECT_EQ(answer("restore_note_version", {{"path", kNote}, {"versionId", kOldId}}), kOldText);
  EXPECT_EQ(read_file(markdown(package_)), kOldText);
  const auto names = version_names();
  ASSERT_EQ(names.size(), 2u);
  // version_names sorts by name, and the new version's name sorts after the older id, so it comes
  // second.
  EXPECT_EQ(read_file(versions() / names[1]), kFirstText);

  // A version id containing a path separator is refused.
  EXPECT_EQ(error("read_note_version", {{"path", kNote}, {"versionId", "../Plan"}}),
            "无效的版本 id");
}

} // namespace
} // namespace twe::shell
