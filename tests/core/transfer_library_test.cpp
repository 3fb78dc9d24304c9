#include "tests/core/import_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>
#include <string>

namespace twe::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

class TransferLibrary : public ImportTest {
protected:
  // The error of a call that must fail without touching the library.
  std::string untouched(const nlohmann::json& args) {
    const auto before = library_state();
    std::string message = error("transfer_library", args);
    EXPECT_EQ(library_state(), before) << args.dump();
    return message;
  }
};

TEST_F(TransferLibrary, ArgumentChecksComeBeforeTheOperation) {
  const struct {
    nlohmann::json args;
    std::string message;
  } cases[] = {
      {{{"operation", "import"}, {"paths", Json::array()}, {"targetNotebookPath", "Work"}},
       "未选择文件或目录"},
      {{{"operation", "nonsense"}, {"paths", Json::array()}}, "未选择文件或目录"},
      {{{"operation", "import"}, {"paths", {"/x.md"}}}, "请先打开要导入到的笔记本"},
      {{{"operation", "import"}, {"paths", {"/x.md"}}, {"targetNotebookPath", nullptr}},
       "请先打开要导入到的笔记本"},
      {{{"operation", "export-note"}, {"paths", {"/tmp/out"}}}, "未选择笔记"},
      {{{"operation", "Import"}, {"paths", {"/x.md"}}, {"targetNotebookPath", "Work"}},
       "不支持的文件操作"},
      {{{"operation", "export"}, {"paths", {"/x"}}}, "不支持的文件操作"},
      {{{"operation", ""}, {"paths", {"/x"}}}, "不支持的文件操作"},
      {{{"operation", "backup "}, {"paths", {"/x"}}}, "不支持的文件操作"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(untouched(c.args), c.message) << c.args.dump();
  }
}

TEST_F(TransferLibrary, IllTypedArgumentsNameTheirKey) {
  const struct {
    nlohmann::json args;
    std::string key;
  } cases[] = {
      {{{"paths", {"/x"}}}, "operation"},
      {{{"operation", nullptr}, {"paths", {"/x"}}}, "operation"},
      {{{"operation", "import"}}, "paths"},
      {{{"operation", "import"}, {"paths", "/x"}}, "paths"},
      {{{"operation", "import"}, {"paths", {"/x", 1}}}, "paths"},
      {{{"operation", "import"}, {"paths", {"/x"}}, {"targetNotebookPath", 3}},
       "targetNotebookPath"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(untouched(c.args).find(c.key), std::string::npos) << c.args.dump();
  }
}

// Backup, restore and export each get their own paths; elements after the
// ones an operation reads are ignored.
TEST_F(TransferLibrary, DispatchesEachOperation) {
  make_full_note("Work/Plan", "# Plan\n");
  const fs::path backup_file = home_.path() / "library.twebackup";
  const Json backed_up = ok("transfer_library", {{"operation", "backup"},
                                                 {"paths", {backup_file.string(), "/ignored"}},
                                                 {"targetNotebookPath", "Work"}});
  EXPECT_EQ(backed_up, Json({{"path", backup_file.string()}, {"noteCount", 1}}));
  EXPECT_TRUE(fs::is_regular_file(backup_file));

  const Json restored =
      ok("transfer_library", {{"operation", "restore"}, {"paths", {backup_file.string(), "/x"}}});
  ASSERT_TRUE(restored.is_object());
  EXPECT_TRUE(
      std::regex_match(restored["path"].get<std::string>(), std::regex("恢复 [0-9]{8}-[0-9]{6}")))
      << restored.dump();
  EXPECT_EQ(restored["noteCount"], 1);
  EXPECT_TRUE(fs::exists(root() / restored["path"].get<std::string>() / "Work/Plan/Plan.md"));

  const fs::path exported = home_.path() / "Plan-export";
  EXPECT_EQ(ok("transfer_library", {{"operation", "export-note"},
                                    {"paths", {exported.string(), "Work/Plan", "ignored"}}}),
            Json({{"path", exported.string()}, {"noteCount", 1}}));
  EXPECT_EQ(read_bytes(exported / "Plan.md"), "# Plan\n");
}

TEST_F(TransferLibrary, ImportAnswersTheTargetAndTheNoteCount) {
  write_bytes(outside() / "one.md", "1");
  write_bytes(outside() / "two.markdown", "2");
  EXPECT_EQ(ok("transfer_library",
               {{"operation", "import"},
                {"paths", {(outside() / "one.md").string(), (outside() / "two.markdown").string()}},
                {"targetNotebookPath", "Work"},
                {"unread", true}}),
            Json({{"path", "Work"}, {"noteCount", 2}}));
}

} // namespace
} // namespace twe::test
