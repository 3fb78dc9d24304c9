#include "core/library/storage_lock.h"

#include <exception>

namespace twe::library::storage {
namespace {

struct LockState {
  std::mutex mutex;
  bool broken = false; // guarded by mutex; never cleared
};

// Created on first use and never destroyed, so that threads still running at
// exit never meet a destroyed mutex.
LockState &state() {
  static LockState *const instance = new LockState;
  return *instance;
}

} // namespace

Guard::Guard(std::unique_lock<std::mutex> held)
    : held_(std::move(held)), exceptions_at_start_(std::uncaught_exceptions()) {}

Guard::~Guard() {
  if (held_.owns_lock() && std::uncaught_exceptions() > exceptions_at_start_) {
    state().broken = true;
  }
}

base::Result<Guard> lock() {
  std::unique_lock held(state().mutex);
  if (state().broken) {
    return base::fail("存储锁异常，请重新打开应用");
  }
  return Guard(std::move(held));
}

} // namespace twe::library::storage
