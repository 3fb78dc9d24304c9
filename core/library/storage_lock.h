#pragma once

#include "core/base/error.h"

#include <mutex>

namespace twe::library::storage {

// Holds the process-wide storage lock until it is destroyed. If an exception
// leaves a scope that holds a guard, the lock is marked broken for the rest of
// the process.
class Guard {
public:
  Guard(Guard &&) noexcept = default;
  Guard &operator=(Guard &&) = delete;
  Guard(const Guard &) = delete;
  Guard &operator=(const Guard &) = delete;
  ~Guard();

private:
  friend base::Result<Guard> lock();
  explicit Guard(std::unique_lock<std::mutex> held);

  std::unique_lock<std::mutex> held_;
  // Exceptions in flight on this thread when the guard was made; more of them
  // at destruction means an exception is unwinding through the holder.
  int exceptions_at_start_;
};

// Waits for the storage lock. Fails with "存储锁异常，请重新打开应用" once the
// lock is broken. Not re-entrant.
base::Result<Guard> lock();

} // namespace twe::library::storage
