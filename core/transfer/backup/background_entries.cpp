/*
 * Runs handle_ on its own thread, fed through a queue capped by bytes. push() adds entries on the
 * caller's thread. run() takes them one at a time and calls handle_ outside the lock, and it stops
 * at the first failure or exception. finish() and abandon() join the thread before reading
 * failure_ or fault_, so those are read only once run() has ended.
 */
#include "core/transfer/backup/background_entries.h"

#include <utility>

namespace twe::transfer {
namespace {

constexpr std::size_t kMaxQueuedBytes = 32 * 1024 * 1024;

} // namespace

BackgroundEntries::BackgroundEntries(BackupEntryWriter handle)
    : handle_(std::move(handle)), thread_([this] { run(); }) {}

BackgroundEntries::~BackgroundEntries() {
  // After finish() or abandon() the thread is already joined, so it is not joined a second time.
  if (thread_.joinable()) {
    stop(true);
  }
}

void BackgroundEntries::stop(bool drop_waiting) {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    if (drop_waiting) {
      queue_.clear();
    }
  }
  work_.notify_one();
  thread_.join();
}

bool BackgroundEntries::push(BackupEntry& entry) {
  std::unique_lock lock(mutex_);
  space_.wait(lock, [this] {
    // An entry is admitted while less than 32 MiB waits, or when the queue is empty. With 31 MiB
    // waiting, a 10 MiB entry still goes in (41 MiB), and the next push blocks.
    return failure_ || fault_ || queue_.empty() || queued_bytes_ < kMaxQueuedBytes;
  });
  if (failure_ || fault_) {
    return false;
  }
  queued_bytes_ += entry.data.size();
  queue_.push_back(std::move(entry));
  lock.unlock();
  work_.notify_one();
  return true;
}

base::Status BackgroundEntries::finish() {
  stop(false);
  if (fault_) {
    std::rethrow_exception(fault_);
  }
  if (failure_) {
    return std::unexpected(*failure_);
  }
  return {};
}

void BackgroundEntries::abandon() {
  stop(true);
  if (fault_) {
    std::rethrow_exception(fault_);
  }
}

void BackgroundEntries::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    if (queue_.empty()) {
      return;
    }
    BackupEntry entry = std::move(queue_.front());
    queue_.pop_front();
    queued_bytes_ -= entry.data.size();
    lock.unlock();
    // Notified after unlocking, so a blocked push can add more while this entry is being handled.
    space_.notify_one();

    base::Status handled;
    try {
      handled = handle_(entry);
    } catch (...) {
      lock.lock();
      fault_ = std::current_exception();
      break;
    }
    lock.lock();
    if (!handled) {
      failure_ = handled.error();
      break;
    }
  }
  queue_.clear();
  lock.unlock();
  // Wakes every blocked push, so each sees failure_ or fault_ and returns false.
  space_.notify_all();
}

} // namespace twe::transfer
