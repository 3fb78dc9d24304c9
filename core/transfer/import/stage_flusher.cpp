/*
 * Keeps a directory descriptor on the stage in a heap-allocated State shared by the flusher object
 * and a jthread that calls syncfs on it every 250 ms until it is stopped. finish stops and joins
 * that thread and then flushes once more on the calling thread. Only the first failing errno is
 * kept.
 */
#include "core/transfer/import/stage_flusher.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace twe::transfer {

struct StageFlusher::State {
  explicit State(int descriptor) : fd(descriptor) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() { ::close(fd); }

  // Flushes once; the first failure is kept.
  void flush() {
    // EINTR retries the flush; any other error ends this flush and is recorded.
    while (::syncfs(fd) != 0) {
      if (errno != EINTR) {
        int none = 0;
        // Stores only while the error is still zero, so a later failure never overwrites the
        // first.
        error.compare_exchange_strong(none, errno);
        return;
      }
    }
  }

  const int fd;
  std::atomic<int> error{0};
  // Only for waiting between flushes.
  std::mutex mutex;
  std::condition_variable_any wake;
};

namespace {

constexpr std::chrono::milliseconds interval{250};

void flush_until_stopped(const std::stop_token& stop, StageFlusher::State& state) {
  std::unique_lock lock(state.mutex);
  while (true) {
    // The predicate is never true, so the wait ends only on timeout or a stop request; the mutex
    // serves this wait alone.
    state.wake.wait_for(lock, stop, interval, [] { return false; });
    if (stop.stop_requested()) {
      return;
    }
    state.flush();
  }
}

} // namespace

base::Result<StageFlusher> StageFlusher::start(const std::filesystem::path& stage) {
  const int fd = ::open(stage.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return base::fail_last_os();
  }
  // The State sits on the heap so that the thread's pointer to it stays valid when the
  // StageFlusher is moved.
  return StageFlusher(std::make_unique<State>(fd));
}

StageFlusher::StageFlusher(std::unique_ptr<State> state)
    : state_(std::move(state)),
      thread_([state = state_.get()](std::stop_token stop) { flush_until_stopped(stop, *state); }) {
}

StageFlusher::StageFlusher(StageFlusher&&) noexcept = default;

StageFlusher::~StageFlusher() = default;

base::Status StageFlusher::finish() {
  // Not joinable after a first finish, so a second call only flushes and reports again.
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
  state_->flush();
  if (const int error = state_->error.load(); error != 0) {
    return base::fail_os(error);
  }
  return {};
}

} // namespace twe::transfer
