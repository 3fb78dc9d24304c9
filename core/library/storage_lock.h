#pragma once

#include "core/base/error.h"

#include <mutex>

namespace twe::library::storage {

// Holds the storage lock until it is destroyed: the process-wide mutex and the
// advisory lock file that keeps a second running instance out. If an exception
// leaves a scope that holds a guard, the lock is marked broken for the rest of
// the process.
class Guard {
public:
  Guard(Guard&&) noexcept = default;
  Guard& operator=(Guard&&) = delete;
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  ~Guard();

private:
  friend base::Result<Guard> lock();
  Guard(std::unique_lock<std::mutex> held, int file);

  std::unique_lock<std::mutex> held_;
  // The lock file's descriptor, locked while held_ owns the mutex.
  int file_;
  // Exceptions in flight on this thread when the guard was made; more of them
  // at destruction means an exception is unwinding through the holder.
  int exceptions_at_start_;
};

// Waits for the storage lock: first the mutex shared by this process's
// threads, then an exclusive flock on "<app_support>/.twe-lock", created with
// its directory when missing. Fails with "存储锁异常，请重新打开应用" once the
// lock is broken, and with the error of app_support, of the directory or of
// the lock file when one of them fails. Not re-entrant.
base::Result<Guard> lock();

} // namespace twe::library::storage
