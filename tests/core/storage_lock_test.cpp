#include "core/library/storage_lock.h"

#include "tests/core/temp_home.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

namespace twe::library::storage {
namespace {

const char* const kBroken = "存储锁异常，请重新打开应用";

class StorageLock : public test::TempHomeTest {};

TEST_F(StorageLock, ReleasesOnEveryOrdinaryExit) {
  {
    auto guard = lock();
    ASSERT_TRUE(guard);
    Guard moved = std::move(*guard);
  }
  // An exception thrown and caught while no guard is alive does not count.
  try {
    throw std::runtime_error("not under the lock");
  } catch (const std::runtime_error&) {
  }
  // A guard taken and released while an exception unwinds elsewhere is an
  // ordinary use too.
  struct LocksWhileUnwinding {
    ~LocksWhileUnwinding() { EXPECT_TRUE(lock()); }
  };
  try {
    LocksWhileUnwinding during_unwind;
    throw std::runtime_error("unwinding");
  } catch (const std::runtime_error&) {
  }
  std::thread other([] { EXPECT_TRUE(lock()); });
  other.join();
  EXPECT_TRUE(lock());
}

TEST_F(StorageLock, CreatesTheDirectoryAndAPrivateLockFile) {
  ASSERT_FALSE(std::filesystem::exists(home_.app_support()));
  ASSERT_TRUE(lock());
  struct stat info;
  ASSERT_EQ(::lstat((home_.app_support() / ".twe-lock").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// The lock fails with the directory's error, and leaves the mutex free.
TEST_F(StorageLock, FailsWhenTheDirectoryCannotBeMade) {
  std::filesystem::create_directories(home_.app_support().parent_path());
  std::ofstream(home_.app_support()) << "a file where the directory belongs";
  const auto refused = lock();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), base::LibraryError::os(EEXIST));

  std::filesystem::remove(home_.app_support());
  std::thread other([] { EXPECT_TRUE(lock()); });
  other.join();
}

bool read_mark(int from, char expected) {
  char mark = 0;
  return ::read(from, &mark, 1) == 1 && mark == expected;
}

// A second process on the same library (another running instance) holds the
// lock: this one waits until that one lets go. The child says on a pipe that
// it holds the lock and, just before releasing it, that it is letting go; a
// lock() that waited finds the second mark already written.
TEST_F(StorageLock, WaitsForAnotherProcessHoldingIt) {
  int marks[2];
  ASSERT_EQ(::pipe(marks), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(marks[0]);
    std::optional<Guard> held;
    if (auto taken = lock()) {
      held.emplace(std::move(*taken));
    }
    const char locked = held ? 'L' : 'E';
    bool written = ::write(marks[1], &locked, 1) == 1;
    // Without this pause a lock() that does not wait could still come second.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    written = written && ::write(marks[1], "U", 1) == 1;
    held.reset();
    ::_exit(held || !written ? 1 : 0);
  }
  ::close(marks[1]);
  ASSERT_TRUE(read_mark(marks[0], 'L'));
  auto mine = lock();
  ASSERT_TRUE(mine);
  ASSERT_EQ(::fcntl(marks[0], F_SETFL, O_NONBLOCK), 0);
  EXPECT_TRUE(read_mark(marks[0], 'U')) << "the lock was taken while the other process held it";
  ::close(marks[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Breaking the lock is final for the process, so it happens in a child.
class StorageLockDeathTest : public test::TempHomeTest {};

TEST_F(StorageLockDeathTest, ExceptionUnderTheLockBreaksItForGood) {
  EXPECT_EXIT(
      {
        try {
          auto guard = lock();
          if (!guard) {
            std::exit(2);
          }
          Guard moved = std::move(*guard);
          throw std::runtime_error("internal fault");
        } catch (const std::runtime_error&) {
        }
        bool refused = true;
        for (int attempt = 0; attempt < 2; ++attempt) {
          std::thread other([&] {
            const auto again = lock();
            refused = refused && !again && again.error().text() == kBroken;
          });
          other.join();
        }
        // A broken instance does not keep another one out of the library.
        const int file = ::open((home_.app_support() / ".twe-lock").c_str(), O_RDONLY | O_CLOEXEC);
        const bool file_free = file >= 0 && ::flock(file, LOCK_EX | LOCK_NB) == 0;
        std::exit(refused && file_free ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace twe::library::storage
