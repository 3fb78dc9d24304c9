/*
 * Reads whole files into strings. read_file_into sizes its buffer from fstat and reads until end
 * of file. read_file_bytes wraps it, and read_utf8_file adds a UTF-8 check.
 */
#include "core/library/text_file.h"

#include "core/base/text.h"
#include "core/base/try.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace twe::library {

base::Status read_file_into(const std::filesystem::path& path, std::string& bytes, int open_flags) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | open_flags);
  if (fd < 0) {
    return base::fail_last_os();
  }
  // Size the buffer from the file's length so a note takes one read; a file
  // that grows meanwhile still comes whole through the loop.
  struct stat status;
  std::size_t capacity = 4096;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    // A 1000-byte note gives capacity 1001: one read takes 1000 and the next returns 0 without
    // resizing. Without the +1 the buffer would be full and would double before that end-of-file
    // read.
    capacity = static_cast<std::size_t>(status.st_size) + 1;
  }
  bytes.resize(capacity);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      // Doubling keeps a file that grows while being read coming in whole.
      bytes.resize(bytes.size() * 2);
    }
    const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      const int error = errno;
      ::close(fd);
      return base::fail_os(error);
    }
    if (got == 0) {
      break;
    }
    used += static_cast<std::size_t>(got);
  }
  ::close(fd);
  // Trims the spare capacity, so bytes holds exactly what was read.
  bytes.resize(used);
  return {};
}

base::Result<std::string> read_file_bytes(const std::filesystem::path& path) {
  std::string bytes;
  TWE_TRY(read_file_into(path, bytes));
  return bytes;
}

base::Result<std::string> read_utf8_file(const std::filesystem::path& path) {
  auto bytes = read_file_bytes(path);
  // Only a successful read is checked; a read error passes through unchanged.
  if (bytes && !base::is_valid_utf8(*bytes)) {
    return base::fail_os(EILSEQ);
  }
  return bytes;
}

} // namespace twe::library
