/*
 * Tests the command dispatcher that routes calls from webview windows to bound command bodies.
 * Bridge connects a dispatcher to the real lifecycle table and answers each call by draining the
 * fake platform's main-loop queue. BoundDispatcherTest builds its own dispatcher with a two-thread
 * worker pool and binds small bodies in place of library commands. The tests cover refusing
 * unknown commands and other windows, reading arguments against the command table, rename events,
 * error text, and a storage lock that stays broken after a body throws.
 */
#include "core/base/json.h"
#include "core/library/paths.h"
#include "core/library/storage_lock.h"
#include "core/shell/command_table.h"
#include "core/shell/dispatcher.h"
#include "tests/core/fake_platform.h"
#include "tests/core/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace twe::shell {
namespace {

using nlohmann::json;
using twe::test::Bridge;

class DispatcherTest : public twe::test::TempHomeTest {};

TEST_F(DispatcherTest, UnknownAndUnbuiltCommandsAreDeclinedWithoutTouchingTheLibrary) {
  Bridge bridge;
  // Names are matched exactly, so the uppercase spelling and the empty name are unknown too. The
  // app-support folder still being absent shows the library was never opened.
  for (const char* name : {"no_such_command", "LIBRARY_ROOT_PATH", ""}) {
    auto response = bridge.call(name);
    ASSERT_FALSE(response) << name;
    EXPECT_EQ(response.error(), unknown_command_error(name));
  }
  EXPECT_FALSE(std::filesystem::exists(*library::app_support()));
}

TEST_F(DispatcherTest, LibraryRootPathAnswersTheNotebooksRootAsCompactJson) {
  Bridge bridge;
  // An argument the command does not list is ignored, and the answer is the compact JSON dump of
  // the path string.
  auto response = bridge.call("library_root_path", json{{"unused", 1}});
  ASSERT_TRUE(response) << response.error();
  const std::string expected = library::notebooks_root()->native();
  EXPECT_EQ(*response, json(expected).dump());
  EXPECT_TRUE(expected.ends_with("/.local/share/TarnwickEditor/Notebooks"));
  // The command reports the location; it does not create it.
  EXPECT_FALSE(std::filesystem::exists(expected));
}

TEST_F(DispatcherTest, CallsFromWindowsOtherThanMainOrContentAreRefused) {
  Bridge bridge;
  // Only the exact label "main" or "content-" followed by at least one character is allowed, so
  // case matters and the bare prefix is refused.
  for (const char* window : {"", "settings", "content-", "Main"}) {
    auto response = bridge.call("library_root_path", json::object(), window);
    ASSERT_FALSE(response) << window;
    EXPECT_NE(response.error().find("may not call"), std::string::npos);
  }
  EXPECT_TRUE(bridge.call("library_root_path", json::object(), "content-7f"));
}

TEST(Arguments, AreReadInTableOrderWithTheirTypes) {
  const CommandInfo& move = *find_command("move_notebook");
  struct Case {
    json args;
    const char* error_key; // null: accepted
  };
  // For move_notebook, path must be a string, toParentPath may be null or missing, and
  // beforeNotebookPath is a string. Arguments that are not an object fail at the first key in the
  // table.
  const Case cases[] = {
      {json{{"path", "A"}}, nullptr},
      {json{{"path", "A"}, {"toParentPath", nullptr}, {"beforeNotebookPath", "B"}}, nullptr},
      {json::object(), "path"},
      {json{{"path", nullptr}}, "path"},
      {json{{"path", 3}}, "path"},
      {json{{"path", "A"}, {"toParentPath", false}}, "toParentPath"},
      // The first failing argument in table order is the one named.
      {json{{"path", 1}, {"toParentPath", 2}}, "path"},
      {json::array(), "path"},
  };
  for (const auto& [args, error_key] : cases) {
    auto read = Arguments::read(move, args);
    if (!error_key) {
      ASSERT_TRUE(read) << args.dump() << ": " << read.error();
      continue;
    }
    ASSERT_FALSE(read) << args.dump();
    // The error names both the key and the command in backticks.
    EXPECT_NE(read.error().find(std::string("`") + error_key + "`"), std::string::npos)
        << read.error();
    EXPECT_NE(read.error().find("`move_notebook`"), std::string::npos) << read.error();
  }
}

TEST(Arguments, NullAndMissingOptionalsAreTheSameAndArraysHoldOnlyStrings) {
  const CommandInfo& reorder = *find_command("reorder_notebooks");
  // Both an explicit null and an absent parentPath read as no value. Booleans must be JSON
  // booleans, so the string "true" is refused.
  auto missing = Arguments::read(reorder, json{{"ordered", json::array({"a", "b"})}});
  auto null = Arguments::read(reorder, json{{"parentPath", nullptr}, {"ordered", {"a", "b"}}});
  ASSERT_TRUE(missing && null);
  EXPECT_EQ(missing->optional("parentPath"), null->optional("parentPath"));
  EXPECT_EQ(missing->strings("ordered"), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(Arguments::read(reorder, json{{"ordered", {"a", 1}}}));
  EXPECT_FALSE(Arguments::read(reorder, json{{"ordered", "a"}}));

  const CommandInfo& finish = *find_command("finish_close");
  EXPECT_FALSE(
      Arguments::read(finish, json{{"quit", "true"}, {"requestId", "x"}, {"success", true}}));
  auto good = Arguments::read(finish, json{{"quit", false}, {"requestId", "x"}, {"success", true}});
  ASSERT_TRUE(good);
  EXPECT_FALSE(good->boolean("quit"));
  EXPECT_TRUE(good->boolean("success"));
}

class BoundDispatcherTest : public twe::test::TempHomeTest {
protected:
  twe::test::FakePlatform platform;
  WorkerPool workers{2};
  Dispatcher dispatcher{platform, workers};

  // The dispatcher answers through a callback, and run_until runs the queued main-loop tasks on
  // this thread until that callback has set the answer.
  Response call(std::string_view name, const json& args, const std::string& window = "main") {
    std::optional<Response> answer;
    dispatcher.call(window, name, args, [&](Response r) { answer = std::move(r); });
    EXPECT_TRUE(platform.run_until([&] { return answer.has_value(); }));
    return *answer;
  }
};

TEST_F(BoundDispatcherTest, ArgumentErrorsNeverReachTheBodyOrTheLock) {
  int calls = 0;
  dispatcher.bind("read_note",
                  [&](const Arguments&, const CallContext&) -> base::Result<base::Json> {
                    ++calls;
                    return base::Json(nullptr);
                  });
  // The null path is refused while the arguments are read, so the body never runs. The extra key
  // in the next call is accepted, and the body's null comes back as "null".
  EXPECT_FALSE(call("read_note", json{{"path", nullptr}}));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(*call("read_note", json{{"path", "a/b"}, {"extra", true}}), "null");
  EXPECT_EQ(calls, 1);
}

TEST_F(BoundDispatcherTest, PathChangeGoesOnlyToTheOtherWindowsAndOnlyWhenThePathChanged) {
  platform.labels = {"main", "content-1", "content-2"};
  dispatcher.bind("rename_note", [](const Arguments& args, const CallContext&) {
    return base::Result<base::Json>(base::Json{{"from", args.string("path")},
                                               {"to", args.string("newTitle")},
                                               {"kind", "note"},
                                               {"before", "# a"},
                                               {"after", "# b"}});
  });

  // When from equals to, no event is sent.
  auto same = call("rename_note", json{{"path", "N/a"}, {"newTitle", "N/a"}}, "content-1");
  ASSERT_TRUE(same);
  EXPECT_TRUE(platform.events.empty());

  auto moved = call("rename_note", json{{"path", "N/a"}, {"newTitle", "N/b"}}, "content-1");
  ASSERT_TRUE(moved);
  EXPECT_EQ(*moved, R"({"from":"N/a","to":"N/b","kind":"note","before":"# a","after":"# b"})");
  // Three windows exist, and the calling window content-1 is skipped, so main and content-2 each
  // get one event whose payload is the response text.
  ASSERT_EQ(platform.events.size(), 2u);
  for (const auto& event : platform.events) {
    EXPECT_NE(event.window, "content-1");
    EXPECT_EQ(event.name, "twe-path-changed");
    EXPECT_EQ(event.payload, *moved);
  }
}

TEST_F(BoundDispatcherTest, BodyErrorsBecomeOneStringAndAsyncCommandsAnswerOnTheMainLoop) {
  dispatcher.bind("search_notes", [](const Arguments& args, const CallContext&) {
    if (args.string("query") == "fail")
      return base::Result<base::Json>(std::unexpected(base::LibraryError::os(ENOENT)));
    return base::Result<base::Json>(base::Json::array({args.string("query")}));
  });
  EXPECT_EQ(*call("search_notes", json{{"query", "x"}}), R"(["x"])");
  auto failed = call("search_notes", json{{"query", "fail"}});
  ASSERT_FALSE(failed);
  // A body's LibraryError reaches the caller as its text alone, here the system message for ENOENT
  // with the OS error number.
  EXPECT_EQ(failed.error(), "No such file or directory (os error 2)");
}

// The broken flag lasts for the process, so this runs in a child of its own.
TEST_F(BoundDispatcherTest, AFaultInsideABodyBreaksTheStorageLockForGood) {
  // The threadsafe style starts the child by re-running the test binary, which suits a dispatcher
  // that already runs worker threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  dispatcher.bind("read_note",
                  [](const Arguments&, const CallContext&) -> base::Result<base::Json> {
                    throw std::runtime_error("boom");
                  });
  dispatcher.bind("library_root_path", [](const Arguments&, const CallContext&) {
    return base::Result<base::Json>(base::Json("ok"));
  });
  // finish_close does not take the lock and keeps working.
  dispatcher.bind("finish_close", [](const Arguments&, const CallContext&) {
    return base::Result<base::Json>(base::Json(nullptr));
  });

  EXPECT_EXIT(
      {
        auto fault = call("read_note", json{{"path", "a"}});
        if (fault || fault.error().find("boom") == std::string::npos)
          std::exit(1);
        for (int i = 0; i < 2; ++i) {
          auto after = call("library_root_path", json::object());
          if (after || after.error() != "存储锁异常，请重新打开应用")
            std::exit(2);
        }
        if (!call("finish_close", json{{"quit", true}, {"requestId", "r"}, {"success", true}}))
          std::exit(3);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace twe::shell
