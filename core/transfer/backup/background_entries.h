#pragma once

#include "core/base/error.h"
#include "core/transfer/backup/backup_reader.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace twe::transfer {

// Writes one backup entry somewhere; may take the entry's content.
using BackupEntryWriter = std::function<base::Status(BackupEntry&)>;

// Hands backup entries to `handle` on a second thread, one at a time and in
// order, so that reading the backup and writing its entries overlap. Taken
// entries wait in a queue that holds at most about 32 MiB of data, which
// keeps memory bounded when the writing falls behind. Once `handle` has failed
// it is not called again. Destroying the value without finish() or abandon()
// drops what still waits and waits for the thread.
class BackgroundEntries {
public:
  explicit BackgroundEntries(BackupEntryWriter handle);
  BackgroundEntries(const BackgroundEntries&) = delete;
  BackgroundEntries& operator=(const BackgroundEntries&) = delete;
  ~BackgroundEntries();

  // Queues the entry, taking its content. False once `handle` has failed or
  // thrown: further entries would be dropped anyway.
  bool push(BackupEntry& entry);

  // Waits until every queued entry has been handled and answers the first
  // failure of `handle`. An exception thrown by `handle` is thrown again here.
  base::Status finish();
  // Drops what still waits and waits for the entry in hand. An exception
  // thrown by `handle` is thrown again here.
  void abandon();

private:
  void stop(bool drop_waiting);
  void run();

  BackupEntryWriter handle_;
  std::mutex mutex_;
  std::condition_variable work_;  // an entry waits, or the end has come
  std::condition_variable space_; // room in the queue, or a failure
  std::deque<BackupEntry> queue_;
  std::size_t queued_bytes_ = 0;
  bool closing_ = false;
  std::optional<base::LibraryError> failure_;
  std::exception_ptr fault_;
  std::thread thread_;
};

} // namespace twe::transfer
