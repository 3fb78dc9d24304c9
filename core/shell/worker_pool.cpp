/*
 * A fixed set of threads takes tasks from one shared queue. Each idle thread waits on the
 * condition variable until a task arrives or the pool stops. The destructor sets the stop flag and
 * joins every thread.
 */
#include "core/shell/worker_pool.h"

namespace twe::shell {

WorkerPool::WorkerPool(unsigned threads) {
  for (unsigned i = 0; i < threads; ++i)
    threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& thread : threads_)
    thread.join();
}

void WorkerPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void WorkerPool::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The thread returns only once the queue is empty, so tasks queued before destruction still
      // run.
      if (queue_.empty())
        return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // The task runs with the lock released, so other threads can submit or take tasks while it
    // runs.
    task();
  }
}

} // namespace twe::shell
