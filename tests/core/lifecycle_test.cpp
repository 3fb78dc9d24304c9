/*
 * Tests Lifecycle, the close and quit handshake between the shell and its pages, run against a
 * FakePlatform that records what is sent to each window, the actions taken on windows, and exit
 * requests. A close or a quit sends each page a "twe-save-before-close" payload carrying a quit
 * flag and a request id. Each page answers through finish_close with success or failure. A
 * successful close destroys its window, and a quit whose windows have all succeeded asks to exit
 * with code 0. A failure sends "twe-close-cancelled" to both windows in these tests and clears the
 * pending request, so the next close or quit gets a fresh id.
 */
#include "core/shell/lifecycle.h"
#include "tests/core/fake_platform.h"
#include "tests/core/temp_home.h"

#include <gtest/gtest.h>

namespace twe::shell {
namespace {

using base::Json;
using twe::test::FakePlatform;

// What a page learns from a save-before-close payload: whether the close is part of a quit, and
// the id its answer must echo.
struct Request {
  bool quit;
  std::string id;
};

Request parse(const std::string& payload) {
  auto json = Json::parse(payload);
  EXPECT_EQ(json.begin().key(), "quit"); // declared key order
  return {json.at("quit").get<bool>(), json.at("requestId").get<std::string>()};
}

// Each test gets a fresh TempHome, platform and lifecycle, so no pending close or quit carries
// over between tests.
class LifecycleTest : public ::testing::Test {
protected:
  // The exit reads this machine's sync settings: never the real ones.
  twe::test::TempHome home;
  FakePlatform platform;
  // Declared after `platform`, so the platform is already built when the lifecycle is constructed
  // from it.
  Lifecycle lifecycle{platform};

  // Every save-before-close payload sent to `window`, in the order sent; its size counts the asks.
  std::vector<std::string> asked(const std::string& window) {
    return platform.payloads(window, "twe-save-before-close");
  }
  size_t cancelled(const std::string& window) {
    return platform.payloads(window, "twe-close-cancelled").size();
  }
  // Plays a page's answer. Stale, foreign or repeated answers are expected to return success with
  // a null result too, so the tests judge them by the platform's actions and exit requests alone.
  void answer(const std::string& window, const Request& request, bool success) {
    auto result = lifecycle.finish_close(window, request.quit, request.id, success);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->is_null());
  }
};

TEST_F(LifecycleTest, ACloseIsAskedOnceAndDestroysTheWindowOnSuccess) {
  platform.labels = {"main", "content-1"};
  lifecycle.close_requested("content-1");
  lifecycle.close_requested("content-1");
  // The second close request on the same window, while the first is still pending, must send
  // nothing.
  ASSERT_EQ(asked("content-1").size(), 1u);
  EXPECT_TRUE(asked("main").empty());
  const std::string payload = asked("content-1")[0];
  const Request request = parse(payload);
  EXPECT_FALSE(request.quit);
  EXPECT_EQ(payload, R"({"quit":false,"requestId":")" + request.id + "\"}");
  // The id is checked only for its length of 36 characters.
  EXPECT_EQ(request.id.size(), 36u);

  // A wrong id is ignored even when it comes from the right window.
  answer("content-1", {false, "stale"}, true);
  answer("main", request, true); // another window's answer does not close this one
  EXPECT_TRUE(platform.actions.empty());
  answer("content-1", request, true);
  EXPECT_EQ(platform.actions, std::vector<std::string>{"destroy content-1"});
  EXPECT_TRUE(platform.exit_requests.empty());
}

// One failed answer cancels the close in every window and clears the pending close, so the same
// window can be asked again under a different id.
TEST_F(LifecycleTest, AFailedCloseIsCancelledEverywhereAndCanStartAgain) {
  platform.labels = {"main", "content-1"};
  lifecycle.close_requested("main");
  const Request first = parse(asked("main")[0]);
  answer("main", first, false);
  EXPECT_EQ(cancelled("main"), 1u);
  EXPECT_EQ(cancelled("content-1"), 1u);
  EXPECT_TRUE(platform.actions.empty());

  lifecycle.close_requested("main");
  ASSERT_EQ(asked("main").size(), 2u);
  EXPECT_NE(parse(asked("main")[1]).id, first.id);
}

// The first ask never reaches the window, so the single recorded payload comes from the second
// request. It is only sent because the undelivered close was not kept pending.
TEST_F(LifecycleTest, ACloseThatCannotBeAskedIsForgotten) {
  platform.unreachable = {"main"};
  lifecycle.close_requested("main");
  platform.unreachable.clear();
  lifecycle.close_requested("main");
  EXPECT_EQ(asked("main").size(), 1u);
}

TEST_F(LifecycleTest, AQuitAsksEveryWindowWithOneIdAndExitsAfterTheLastSuccess) {
  platform.labels = {"main", "content-1"};
  // A hidden main window must be shown before it is asked, so that its page can answer.
  platform.hidden = {"main"};
  lifecycle.request_quit();
  lifecycle.request_quit(); // already quitting
  ASSERT_EQ(asked("main").size(), 1u);
  ASSERT_EQ(asked("content-1").size(), 1u);
  const Request request = parse(asked("main")[0]);
  EXPECT_TRUE(request.quit);
  EXPECT_EQ(parse(asked("content-1")[0]).id, request.id);
  // The hidden main window is shown before its page is asked.
  EXPECT_EQ(platform.actions[0], "show main");
  EXPECT_FALSE(platform.hidden.contains("main"));

  // Close buttons during a quit do nothing.
  lifecycle.close_requested("content-1");
  EXPECT_EQ(asked("content-1").size(), 1u);

  answer("main", request, true);
  answer("main", request, true); // a repeated answer counts once
  EXPECT_TRUE(platform.exit_requests.empty());
  answer("content-1", request, true);
  // The exit is requested only once every window has answered with success under the quit's id.
  EXPECT_EQ(platform.exit_requests, std::vector<int>{0});
  // The exit the last answer asked for now passes.
  EXPECT_TRUE(lifecycle.exit_requested());
}

TEST_F(LifecycleTest, AWindowThatGoesAwayNoLongerHoldsUpTheQuit) {
  platform.labels = {"main", "content-1"};
  // Without a quit in progress, a closing window has no answer to wait for.
  lifecycle.window_closed("content-1"); // before any quit: nothing to do
  EXPECT_TRUE(platform.exit_requests.empty());

  lifecycle.request_quit();
  const Request request = parse(asked("main")[0]);
  std::erase(platform.labels, "content-1");
  lifecycle.window_closed("content-1");
  // The page still there is waited for.
  EXPECT_TRUE(platform.exit_requests.empty());
  answer("main", request, true);
  EXPECT_EQ(platform.exit_requests, std::vector<int>{0});
  EXPECT_TRUE(lifecycle.exit_requested());
}

// No request_quit here: the exit_requested call that returns false is what starts the quit.
TEST_F(LifecycleTest, TheQuitEndsWhenTheLastUnansweredWindowGoesAway) {
  platform.labels = {"main", "content-1"};
  EXPECT_FALSE(lifecycle.exit_requested());
  answer("main", parse(asked("main")[0]), true);
  // main has already answered, so its closing must not count a second time toward the quit.
  lifecycle.window_closed("main"); // answered already: counts once
  EXPECT_TRUE(platform.exit_requests.empty());

  platform.labels = {"main"};
  // content-1 was the last window still unanswered, so its going away finishes the quit.
  lifecycle.window_closed("content-1");
  EXPECT_EQ(platform.exit_requests, std::vector<int>{0});
  EXPECT_TRUE(lifecycle.exit_requested());
}

// A window that goes away during its close drops that close, so its next close request is asked
// again under a new id.
TEST_F(LifecycleTest, AWindowThatWentAwayDuringItsCloseIsAskedAgainWhenItComesBack) {
  platform.labels = {"main", "content-1"};
  lifecycle.close_requested("content-1");
  lifecycle.window_closed("content-1");
  lifecycle.close_requested("content-1");
  ASSERT_EQ(asked("content-1").size(), 2u);
  EXPECT_NE(parse(asked("content-1")[1]).id, parse(asked("content-1")[0]).id);
  EXPECT_TRUE(platform.exit_requests.empty());
}

TEST_F(LifecycleTest, OneFailureCancelsTheQuitAndALaterQuitHasANewId) {
  platform.labels = {"main", "content-1"};
  lifecycle.request_quit();
  const Request request = parse(asked("main")[0]);
  answer("main", request, true);
  answer("content-1", request, false);
  EXPECT_EQ(cancelled("main"), 1u);
  EXPECT_EQ(cancelled("content-1"), 1u);
  EXPECT_TRUE(platform.exit_requests.empty());

  // The cancelled quit's answers no longer count.
  answer("content-1", request, true);
  EXPECT_TRUE(platform.exit_requests.empty());

  lifecycle.request_quit();
  ASSERT_EQ(asked("main").size(), 2u);
  EXPECT_NE(parse(asked("main")[1]).id, request.id);
}

TEST_F(LifecycleTest, AQuitThatCannotReachAWindowIsCancelledButTheOthersAreStillAsked) {
  // content-1 is listed first, so the failure to reach it comes before main is asked. main is
  // still asked and also receives the cancel.
  platform.labels = {"content-1", "main"};
  platform.unreachable = {"content-1"};
  lifecycle.request_quit();
  EXPECT_EQ(cancelled("main"), 1u);
  ASSERT_EQ(asked("main").size(), 1u);
  answer("main", parse(asked("main")[0]), true);
  EXPECT_TRUE(platform.exit_requests.empty());
}

TEST_F(LifecycleTest, FailureWithoutAPendingRequestStillBroadcastsTheCancel) {
  platform.labels = {"main", "content-1"};
  // Neither the id nor the quit flag matches anything pending, yet the failure is still broadcast.
  answer("content-1", {true, "whatever"}, false);
  EXPECT_EQ(cancelled("main"), 1u);
  EXPECT_EQ(cancelled("content-1"), 1u);
}

// With no windows left, an exit passes at once. With a window open, the exit is refused and a quit
// is started in its place.
TEST_F(LifecycleTest, ExitRequestsPassOnlyWithoutWindowsOrAfterAQuitSucceeded) {
  platform.labels = {};
  EXPECT_TRUE(lifecycle.exit_requested());
  platform.labels = {"main"};
  EXPECT_FALSE(lifecycle.exit_requested());
  ASSERT_EQ(asked("main").size(), 1u);
  EXPECT_TRUE(parse(asked("main")[0]).quit);
}

TEST_F(LifecycleTest, AFailedDestroyIsTheAnswerAndANewCloseStartsAfresh) {
  lifecycle.close_requested("main");
  const Request request = parse(asked("main")[0]);
  platform.destroy_error = "cannot destroy";
  // Called directly rather than through answer(), because a failed destroy comes back as this
  // call's error.
  auto result = lifecycle.finish_close("main", false, request.id, true);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text(), "cannot destroy");
  // The failed destroy still cleared the pending close, so a new request is asked again.
  lifecycle.close_requested("main");
  EXPECT_EQ(asked("main").size(), 2u);
}

TEST_F(LifecycleTest, ToggleHidesAVisibleMainWindowAndPresentsAHiddenOne) {
  platform.labels = {"content-1"};
  // With no "main" window among the labels, toggling does nothing.
  lifecycle.toggle_main_window();
  EXPECT_TRUE(platform.actions.empty());

  platform.labels = {"main"};
  lifecycle.toggle_main_window();
  lifecycle.toggle_main_window();
  EXPECT_EQ(platform.actions, (std::vector<std::string>{"hide main", "present main"}));
}

// The Bridge's third argument is the calling window. finish_close uses that window and not any
// window named in the arguments.
TEST(FinishCloseCommand, TakesTheWindowFromTheCallNotTheArguments) {
  twe::test::Bridge bridge;
  bridge.platform.labels = {"main", "content-1"};
  bridge.lifecycle.close_requested("content-1");
  const Request request =
      parse(bridge.platform.payloads("content-1", "twe-save-before-close").at(0));
  const Json args{{"quit", false}, {"requestId", request.id}, {"success", true}};
  EXPECT_EQ(*bridge.call("finish_close", args, "main"), "null");
  EXPECT_TRUE(bridge.platform.actions.empty());
  EXPECT_EQ(*bridge.call("finish_close", args, "content-1"), "null");
  EXPECT_EQ(bridge.platform.actions, std::vector<std::string>{"destroy content-1"});
  // Without "success" in the arguments, the call itself fails.
  EXPECT_FALSE(bridge.call("finish_close", Json{{"quit", false}, {"requestId", "x"}}, "main"));
}

} // namespace
} // namespace twe::shell
