#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <memory>
#include <thread>

namespace twe::transfer {

// Flushes the file system that holds a stage at intervals while the stage is
// being filled, so that the disk writes while the stage grows and the flush
// that must come before publishing finds little left to do. Every flush goes
// through one descriptor opened before the first staged write, so finish()
// reports a write-back error of any time since then.
class StageFlusher {
public:
  // Opens `stage` and starts flushing in the background.
  static base::Result<StageFlusher> start(const std::filesystem::path& stage);

  StageFlusher(StageFlusher&&) noexcept;
  StageFlusher& operator=(StageFlusher&&) = delete;
  // Without finish(), stops flushing without a last flush.
  ~StageFlusher();

  // Stops the background flushes and flushes once more; the error of the
  // first flush that failed.
  base::Status finish();

  struct State;

private:
  explicit StageFlusher(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
  // Declared after the state it uses, so that it is stopped and joined first.
  std::jthread thread_;
};

} // namespace twe::transfer
