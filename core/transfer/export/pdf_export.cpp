/*
 * Saves a printed page as a new PDF file: a process-wide flag admits one export at a time, the
 * caller's printer writes a hidden temporary file in the destination's directory, and that file is
 * checked, flushed and hard-linked to the chosen name before its temporary name is removed.
 */
#include "core/transfer/export/pdf_export.h"

#include "core/base/try.h"
#include "core/base/uuid.h"
#include "core/transfer/export/external_destination.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace twe::transfer {
namespace {

std::atomic<bool> exporting{false};

// Clears the process-wide flag on every way out.
struct ExportSlot {
  ~ExportSlot() { exporting.store(false); }
};

bool has_pdf_extension(const std::filesystem::path& path) {
  const std::string name = path.filename().native();
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0)
    return false;
  const std::string extension = name.substr(dot + 1);
  // Or'ing 0x20 lowercases ASCII letters, so "PDF" and "Pdf" match; in a name such as ".pdf" the
  // only dot leads, so there is no extension.
  return extension.size() == 3 && (extension[0] | 0x20) == 'p' && (extension[1] | 0x20) == 'd' &&
         (extension[2] | 0x20) == 'f';
}

// Reads the printed file once, checks its header, flushes it and links it into place.
base::Status place(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  const int fd = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return base::fail_last_os();
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0) {
      const int error = errno;
      close(fd);
      return base::fail_os(error);
    }
    if (count == 0)
      break;
    bytes.append(buffer, static_cast<size_t>(count));
  }
  // Only the leading "%PDF-" bytes are checked; the rest of the file is not parsed.
  if (bytes.size() <= 4 || !bytes.starts_with("%PDF-")) {
    close(fd);
    return base::fail("系统没有生成有效 PDF");
  }
  int synced;
  while ((synced = fsync(fd)) != 0 && errno == EINTR) {
  }
  const int error = synced == 0 ? 0 : errno;
  close(fd);
  if (error)
    return base::fail_os(error);
  // link fails when the chosen name already exists, so nothing is overwritten; the data keeps the
  // target name after the temporary one is unlinked.
  if (link(temporary.c_str(), target.c_str()) != 0)
    return base::fail_last_os();
  return {};
}

} // namespace

base::Status save_pdf(std::string_view destination, const PrintPage& print) {
  if (exporting.exchange(true))
    return base::fail("另一个窗口正在导出 PDF，请稍后重试");
  // Made only after winning the flag, so a refused call never clears the flag held by the running
  // export.
  ExportSlot slot;

  auto target = TWE_TRY(external_destination(destination));
  if (!has_pdf_extension(target))
    return base::fail("请选择 .pdf 文件");

  const std::filesystem::path temporary =
      target.parent_path() / (".twe-pdf-" + base::new_uuid() + ".pdf");
  base::Status result = print(temporary);
  if (result)
    result = place(temporary, target);
  unlink(temporary.c_str());
  return result;
}

} // namespace twe::transfer
