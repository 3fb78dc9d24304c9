#include "core/transfer/import/import_reader.h"

#include "core/library/text_file.h"

#include <sys/stat.h>

#include <cstdint>

namespace twe::transfer {
namespace {

// How many files the thread may hold that the caller has not taken yet.
constexpr std::size_t files_ahead = 16;

} // namespace

ImportReader::ImportReader(const std::vector<ImportItem>& list)
    : list_(list), ready_(list.size()),
      thread_([this](std::stop_token stop) { read_ahead(stop); }) {}

ImportReader::~ImportReader() = default;

ImportText ImportReader::read(const ImportItem& item) {
  ImportText read{library::read_utf8_file(item.file), {}, {}};
  if (read.text) {
    read.images = find_image_references(*read.text);
    read.sources = resolver_.resolve(read.images, item.file, item.base);
  }
  return read;
}

void ImportReader::read_ahead(const std::stop_token& stop) {
  try {
    // The caller counts the same sizes, and images on top, before it takes a
    // file, so a file beyond the budget here is one it never takes; the
    // thread stops there without reading it. Whatever stops the thread, the
    // caller reads the rest itself.
    std::uint64_t bytes = 0;
    for (std::size_t index = 0; index < list_.size(); ++index) {
      {
        // When full, the thread waits until the caller has taken half of
        // what it holds, so that each side wakes the other seldom.
        std::unique_lock lock(mutex_);
        if (index >= taken_ + files_ahead) {
          resume_at_ = index + 1 - files_ahead / 2;
          changed_.wait(lock, stop, [&] { return taken_ >= resume_at_; });
          resume_at_ = no_wait;
        }
        if (stop.stop_requested()) {
          break;
        }
      }
      struct stat status;
      if (::stat(list_[index].file.c_str(), &status) != 0) {
        break;
      }
      bytes += static_cast<std::uint64_t>(status.st_size);
      if (bytes > byte_budget) {
        break;
      }
      ImportText text = read(list_[index]);
      const std::lock_guard lock(mutex_);
      ready_[index] = std::move(text);
      read_ = index + 1;
      if (caller_waits_) {
        changed_.notify_all();
      }
    }
  } catch (...) {
    const std::lock_guard lock(mutex_);
    fault_ = std::current_exception();
  }
  const std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

ImportText ImportReader::take(std::size_t index) {
  {
    std::unique_lock lock(mutex_);
    caller_waits_ = true;
    changed_.wait(lock, [&] { return read_ > index || stopped_; });
    caller_waits_ = false;
    taken_ = index + 1;
    if (taken_ >= resume_at_) {
      changed_.notify_all();
    }
    if (read_ > index) {
      ImportText text = std::move(*ready_[index]);
      ready_[index].reset();
      return text;
    }
    if (fault_) {
      std::rethrow_exception(fault_);
    }
  }
  return read(list_[index]);
}

} // namespace twe::transfer
