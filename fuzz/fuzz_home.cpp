/*
 * Sets up a scratch directory for each fuzz process, points HOME into it and writes files there;
 * any setup failure prints errno's text and aborts. scratch() creates the directory on first use
 * and home() depends on it, so the first call of either changes the environment. An exit handler
 * registered during that first call removes the whole directory again.
 */
#include "fuzz_home.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace twe::fuzz {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what, const fs::path& path) {
  std::fprintf(stderr, "fuzz setup: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
  std::abort();
}

fs::path make_scratch() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/twe-fuzz-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so pattern then holds the created path.
  if (::mkdtemp(pattern.data()) == nullptr) {
    fail("cannot create", pattern);
  }
  const fs::path path(pattern);
  if (::mkdir((path / "home").c_str(), 0700) != 0) {
    fail("cannot create", path / "home");
  }
  ::setenv("HOME", (path / "home").c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(scratch(), ignored);
  });
  return path;
}

} // namespace

// Never destroyed: the exit handler still needs it.
const fs::path& scratch() {
  static const fs::path* const path = new fs::path(make_scratch());
  return *path;
}

const fs::path& home() {
  static const fs::path* const path = new fs::path(scratch() / "home");
  return *path;
}

void write_file(const fs::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    fail("cannot open", path);
  }
  // Loops because write may store fewer bytes than asked; an EINTR with nothing written just
  // retries.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno != EINTR) {
      fail("cannot write", path);
    }
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  ::close(fd);
}

} // namespace twe::fuzz
