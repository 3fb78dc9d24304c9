/*
 * A thread pool whose threads share one mutex-guarded queue. Tasks submitted before destruction
 * are still run, and copying is disabled because the threads hold this.
 */
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace twe::shell {

// Fixed set of threads for blocking work (async commands).
class WorkerPool {
public:
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(std::function<void()> task);

private:
  void run();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  // Guarded by mutex_, and set only by the destructor.
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

} // namespace twe::shell
