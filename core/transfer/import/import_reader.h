#pragma once

#include "core/base/error.h"
#include "core/transfer/import/import_list.h"
#include "core/transfer/markdown/image_localisation.h"
#include "core/transfer/markdown/markdown_images.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace twe::transfer {

// One Markdown file of an import, read, and its images found and resolved.
struct ImportText {
  // The whole file as UTF-8 text, or the error of reading it.
  base::Result<std::string> text;
  std::vector<ImageReference> images;
  ImageSources sources;
};

// Reads the Markdown files of an import list, finds their images and
// resolves them against the files on a thread of its own, a few files ahead
// of the caller, who takes them in list order; the caller meanwhile writes
// the notes. Working ahead is invisible: it only reads, errors wait until
// their file is taken, and a file is taken only after the caller's own checks
// for it passed. What it holds ahead is bounded by a number of files and, in
// bytes, by the import's byte budget.
class ImportReader {
public:
  explicit ImportReader(const std::vector<ImportItem>& list);
  ImportReader(const ImportReader&) = delete;
  ImportReader& operator=(const ImportReader&) = delete;
  ~ImportReader();

  // The file at `index` in the list; indexes must be taken in order. A file
  // the thread did not read ahead is read here.
  ImportText take(std::size_t index);

private:
  static constexpr std::size_t no_wait = SIZE_MAX;

  ImportText read(const ImportItem& item);
  void read_ahead(const std::stop_token& stop);

  const std::vector<ImportItem>& list_;
  // Used by the thread, and by the caller once the thread has stopped.
  ImageResolver resolver_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::vector<std::optional<ImportText>> ready_;
  // Files handed to the caller, and how far the thread got.
  std::size_t taken_ = 0;
  std::size_t read_ = 0;
  // What the thread waits for when it is full, and whether the caller waits.
  std::size_t resume_at_ = no_wait;
  bool caller_waits_ = false;
  bool stopped_ = false;
  std::exception_ptr fault_;
  // Declared last, so that it stops before the members it uses go.
  std::jthread thread_;
};

} // namespace twe::transfer
