#include "core/library/storage_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>

namespace twe::library::storage {
namespace {

const char *const kBroken = "存储锁异常，请重新打开应用";

TEST(StorageLock, ReleasesOnEveryOrdinaryExit) {
  {
    auto guard = lock();
    ASSERT_TRUE(guard);
    Guard moved = std::move(*guard);
  }
  // An exception thrown and caught while no guard is alive does not count.
  try {
    throw std::runtime_error("not under the lock");
  } catch (const std::runtime_error &) {
  }
  // A guard taken and released while an exception unwinds elsewhere is an
  // ordinary use too.
  struct LocksWhileUnwinding {
    ~LocksWhileUnwinding() { EXPECT_TRUE(lock()); }
  };
  try {
    LocksWhileUnwinding during_unwind;
    throw std::runtime_error("unwinding");
  } catch (const std::runtime_error &) {
  }
  std::thread other([] { EXPECT_TRUE(lock()); });
  other.join();
  EXPECT_TRUE(lock());
}

// Breaking the lock is final for the process, so it happens in a child.
TEST(StorageLockDeathTest, ExceptionUnderTheLockBreaksItForGood) {
  EXPECT_EXIT(
      {
        try {
          auto guard = lock();
          if (!guard) {
            std::exit(2);
          }
          Guard moved = std::move(*guard);
          throw std::runtime_error("internal fault");
        } catch (const std::runtime_error &) {
        }
        bool refused = true;
        for (int attempt = 0; attempt < 2; ++attempt) {
          std::thread other([&] {
            const auto again = lock();
            refused = refused && !again && again.error().text() == kBroken;
          });
          other.join();
        }
        std::exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace twe::library::storage
