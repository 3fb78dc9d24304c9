// A sync killed at any step leaves a library that lists, and the next sync
// completes it.
#include "core/library/create_items.h"
#include "core/library/listing.h"
#include "core/sync/sync_hook.h"
#include "tests/core/sync_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace twe::test {
namespace {

const char* kill_step = nullptr;
int kill_countdown = 0;

class SyncCrashTest : public SyncTest,
                      public ::testing::WithParamInterface<std::pair<const char*, int>> {
protected:
  // Syncs `machine` in a child process that kills itself with SIGKILL at the
  // `nth` report of `step`.
  void sync_killed(char machine, const char* step, int nth) {
    use(machine);
    kill_step = step;
    kill_countdown = nth;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      sync::set_sync_hook([](const char* reached) {
        if (std::strcmp(reached, kill_step) == 0 && --kill_countdown == 0) {
          ::raise(SIGKILL);
        }
      });
      (void)sync::sync_now();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the sync did not reach " << step << " " << nth << " times";
  }
};

TEST_P(SyncCrashTest, AKilledSyncIsCompletedByTheNextOne) {
  const auto [step, nth] = GetParam();
  use('a');
  ASSERT_TRUE(library::create_notebook("N", std::nullopt));
  for (const char* title : {"One", "Two", "Three", "Four", "Five"}) {
    ASSERT_TRUE(library::create_note("N", std::string(title)));
  }
  converge();
  for (const char* title : {"One", "Two", "Three", "Four"}) {
    save('a', std::string("N/") + title, std::string(title) + " from a\n");
  }
  sync_on('a');
  save('b', "N/Five", "Five from b\n");

  sync_killed('b', step, nth);

  use('b');
  const auto listed = library::list_notebooks();
  ASSERT_TRUE(listed) << listed.error().text();
  for (const char* title : {"One", "Two", "Three", "Four"}) {
    const std::string now = text('b', std::string("N/") + title);
    EXPECT_TRUE(now == std::string("# ") + title + "\n" || now == std::string(title) + " from a\n")
        << title << ": " << now;
  }
  EXPECT_EQ(text('b', "N/Five"), "Five from b\n");

  converge();
  for (const char machine : {'a', 'b'}) {
    for (const char* title : {"One", "Two", "Three", "Four"}) {
      EXPECT_EQ(text(machine, std::string("N/") + title), std::string(title) + " from a\n");
    }
    EXPECT_EQ(text(machine, "N/Five"), "Five from b\n");
  }
  EXPECT_EQ(files('a'), files('b'));
}

INSTANTIATE_TEST_SUITE_P(Steps, SyncCrashTest,
                         ::testing::Values(std::pair("fetch", 1), std::pair("fetch", 2),
                                           std::pair("apply", 3), std::pair("push", 1),
                                           std::pair("push", 2)));

} // namespace
} // namespace twe::test
