/*
 * Exercises the app preference file and the shell code that reads and writes it: read_app_prefs
 * falling back to defaults, the setup hook on a first and a later start, the tray and language
 * commands sent through a test Bridge, tray menu events and the reveal command. Each test runs in
 * a temporary home from TempHomeTest, so the preference file lives under that home's
 * application-support directory and starts absent. A FakePlatform records tray labels, window
 * actions, emitted payloads and exit requests, and the tests read those back instead of driving a
 * real desktop.
 */
#include "core/library/paths.h"
#include "core/shell/app_prefs.h"
#include "core/shell/setup.h"
#include "core/shell/tray.h"
#include "tests/core/fake_platform.h"
#include "tests/core/temp_home.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace twe::shell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The exact bytes written for the defaults: two-space indentation, keys in this order and no
// trailing newline. Tests compare stored text to it byte for byte.
constexpr const char* kDefaultFile =
    "{\n  \"menuBarIconEnabled\": true,\n  \"language\": \"zh-CN\"\n}";

class PreferencesTest : public twe::test::TempHomeTest {
protected:
  // Recomputed on every call from app_support and dereferenced without a check, so the test home
  // must yield an application-support path.
  fs::path file() { return *library::app_support() / "app-prefs.json"; }
  // Creates the parent directories first so a case can be stored before anything else has made
  // them. The stream is a temporary, so the file is flushed and closed before store returns.
  void store(const std::string& text) {
    fs::create_directories(file().parent_path());
    std::ofstream(file(), std::ios::binary) << text;
  }
  // Reads the whole file in binary so exact bytes, including a missing final newline, can be
  // compared. A missing file gives an empty string.
  std::string stored() {
    std::ifstream in(file(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(PreferencesTest, ReadingFallsBackToTheDefaultsForAnythingButAValidObject) {
  const AppPrefs defaults;
  // An unknown key is ignored and a missing key takes its default, as the third case keeps the
  // default language. Wrong types, duplicate keys, text after the object, an array, empty text or
  // null all give every default.
  const std::pair<const char*, AppPrefs> cases[] = {
      {R"({"menuBarIconEnabled": false, "language": "en"})", {false, "en"}},
      {" \n{\"language\": \"fr\"}\n ", {true, "fr"}}, // not checked on reading
      {R"({"menuBarIconEnabled": false, "other": 1})", {false, "zh-CN"}},
      {R"({"menuBarIconEnabled": "false", "language": "en"})", defaults},
      {R"({"language": "en", "language": "zh-CN"})", defaults},
      {R"({"language": "en"} x)", defaults},
      {R"([false, "en"])", defaults},
      {"", defaults},
      {"null", defaults},
  };
  for (const auto& [text, expected] : cases) {
    store(text);
    EXPECT_EQ(read_app_prefs(), expected) << text;
  }
  // With no file at all the defaults come back too.
  fs::remove(file());
  EXPECT_EQ(read_app_prefs(), defaults);
}

TEST_F(PreferencesTest, TheFirstStartWritesTheDefaultsAndShowsTheTrayInChinese) {
  twe::test::FakePlatform platform;
  // With no stored file the hook writes the defaults and makes a tray with the Chinese labels of
  // the default language. It also creates the notebooks root.
  run_setup_hook(platform);
  EXPECT_EQ(stored(), kDefaultFile);
  ASSERT_TRUE(platform.tray);
  EXPECT_EQ(platform.tray->show, "显示 / 隐藏主窗口");
  EXPECT_EQ(platform.tray->quit, "退出");
  EXPECT_TRUE(fs::is_directory(*library::notebooks_root()));
}

TEST_F(PreferencesTest, AStartWithTheTrayOffNeitherRewritesTheFileNorShowsTheTray) {
  const std::string text = R"({"menuBarIconEnabled":false,"language":"en"})";
  store(text);
  struct stat before;
  // The inode is compared as well as the text. A file replaced by a new one with the same content
  // would still fail.
  ASSERT_EQ(stat(file().c_str(), &before), 0);
  twe::test::FakePlatform platform;
  run_setup_hook(platform);
  struct stat after;
  ASSERT_EQ(stat(file().c_str(), &after), 0);
  EXPECT_EQ(stored(), text);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_FALSE(platform.tray);
}

TEST_F(PreferencesTest, TheTrayCommandStoresThePreferenceAndShowsOrRemovesTheIcon) {
  twe::test::Bridge bridge;
  // The command answers the JSON text null on success. Turning the tray off removes it and
  // rewrites the file with only that field changed.
  EXPECT_EQ(*bridge.call("set_menu_bar_icon_enabled", json{{"enabled", false}}), "null");
  EXPECT_FALSE(bridge.platform.tray);
  EXPECT_EQ(stored(), "{\n  \"menuBarIconEnabled\": false,\n  \"language\": \"zh-CN\"\n}");
  EXPECT_EQ(*bridge.call("set_menu_bar_icon_enabled", json{{"enabled", true}}), "null");
  EXPECT_TRUE(bridge.platform.tray);
  EXPECT_EQ(stored(), kDefaultFile);

  // A tray that cannot be made is the command's error; the preference is stored all the same.
  bridge.platform.tray.reset();
  // The fake fails tray creation with this text, and the command returns it as its error
  // unchanged.
  bridge.platform.tray_error = "无法创建托盘：no host";
  auto failed = bridge.call("set_menu_bar_icon_enabled", json{{"enabled", true}});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "无法创建托盘：no host");
}

// A file that exists but cannot be read (a directory in its place) stops either
// command with the system's error instead of writing the defaults back over
// the other preference.
TEST_F(PreferencesTest, AnUnreadableFileStopsAChangeAndIsLeftAsItIs) {
  twe::test::Bridge bridge;
  // A directory where the file should be makes reading fail with EISDIR. The error reads as the
  // system message followed by the code in parentheses, and the directory must still be there
  // afterwards.
  fs::create_directories(file());
  const std::pair<const char*, json> commands[] = {
      {"set_menu_bar_icon_enabled", json{{"enabled", false}}},
      {"set_app_language", json{{"language", "en"}}},
  };
  for (const auto& [command, args] : commands) {
    auto failed = bridge.call(command, args);
    ASSERT_FALSE(failed) << command;
    EXPECT_EQ(failed.error(),
              std::strerror(EISDIR) + std::string(" (os error ") + std::to_string(EISDIR) + ")")
        << command;
    EXPECT_TRUE(fs::is_directory(file())) << command;
  }
}

TEST_F(PreferencesTest, TheLanguageCommandRelabelsTheTrayAndRefusesOtherLanguages) {
  twe::test::Bridge bridge;
  // The tray is turned on first so that relabelling can be seen on a live tray.
  ASSERT_TRUE(bridge.call("set_menu_bar_icon_enabled", json{{"enabled", true}}));
  EXPECT_EQ(*bridge.call("set_app_language", json{{"language", "en"}}), "null");
  ASSERT_TRUE(bridge.platform.tray);
  EXPECT_EQ(bridge.platform.tray->show, "Show / Hide Main Window");
  EXPECT_EQ(bridge.platform.tray->quit, "Quit");
  EXPECT_EQ(read_app_prefs(), (AppPrefs{true, "en"}));

  // Only exact codes are accepted. Another letter case, another language and the empty string are
  // all refused, and the stored language stays en.
  for (const char* language : {"EN", "zh-cn", "fr", ""}) {
    auto refused = bridge.call("set_app_language", json{{"language", language}});
    ASSERT_FALSE(refused) << language;
    EXPECT_EQ(refused.error(), "Unsupported language");
  }
  EXPECT_EQ(read_app_prefs().language, "en");

  // With the tray off the language changes and no icon appears.
  ASSERT_TRUE(bridge.call("set_menu_bar_icon_enabled", json{{"enabled", false}}));
  EXPECT_EQ(*bridge.call("set_app_language", json{{"language", "zh-CN"}}), "null");
  EXPECT_FALSE(bridge.platform.tray);
  EXPECT_EQ(read_app_prefs(), (AppPrefs{false, "zh-CN"}));
}

TEST_F(PreferencesTest, TheTrayMenuTogglesTheMainWindowAndQuitsThroughTheHandshake) {
  twe::test::Bridge bridge;
  // The toggle records a hide, so the main window counts as shown at the start. An unknown event
  // id further on records nothing.
  handle_menu_event("tray-show", bridge.platform, bridge.lifecycle);
  EXPECT_EQ(bridge.platform.actions, std::vector<std::string>{"hide main"});
  handle_menu_event("something-else", bridge.platform, bridge.lifecycle);
  // The first quit only asks the main window to save, through one save-before-close payload, and
  // requests no exit yet.
  handle_menu_event("tray-quit", bridge.platform, bridge.lifecycle);
  EXPECT_EQ(bridge.platform.payloads("main", "twe-save-before-close").size(), 1u);
  EXPECT_TRUE(bridge.platform.exit_requests.empty());

  // After the platform's recorded labels are cleared, the next quit requests the exit with code 0.
  bridge.platform.labels.clear();
  handle_menu_event("tray-quit", bridge.platform, bridge.lifecycle);
  EXPECT_EQ(bridge.platform.exit_requests, std::vector<int>{0});
}

TEST_F(PreferencesTest, RevealRefusesMissingPathsAndBadOnes) {
  twe::test::Bridge bridge;
  // A path that does not exist and one that steps out with .. fail with different errors, so
  // existence and path safety are checked separately.
  auto missing = bridge.call("reveal_in_finder", json{{"path", "Nope"}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "路径不存在");
  auto bad = bridge.call("reveal_in_finder", json{{"path", "../x"}});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "无效的笔记库相对路径");
}

} // namespace
} // namespace twe::shell
