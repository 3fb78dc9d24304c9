#include "tests/fault/fault_injection.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <stdexcept>

// The definitions below take the place of the C library's for the whole
// executable: the core's static libraries bind to them at link time, and
// libstdc++ (std::filesystem) through the dynamic symbol table. Each finds the
// real function with dlsym(RTLD_NEXT) and only counts and fails while armed.

namespace twe::fault {
namespace {

struct State {
  std::atomic<bool> armed{false};
  std::atomic<std::size_t> calls{0};
  std::size_t fail_at = 0; // written before arming, read while armed
  int error = 0;
  bool tracing = false;
  // A short write leaves the descriptor failing its next write.
  std::atomic<int> failing_descriptor{-1};
  std::mutex mutex; // guards the report
  Report report;
};

State& state() {
  static State* const instance = new State;
  return *instance;
}

template <class Function> Function real(const char* name) {
  void* found = dlsym(RTLD_NEXT, name);
  if (found == nullptr) {
    throw std::runtime_error(std::string("no real ") + name);
  }
  return reinterpret_cast<Function>(found);
}

std::string descriptor_path(int fd) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t length = readlink(link, target, sizeof target);
  return length < 0 ? "fd " + std::to_string(fd) : std::string(target, length);
}

std::string at_path(int directory, const char* path) {
  if (path[0] == '/' || directory == AT_FDCWD) {
    return path;
  }
  return descriptor_path(directory) + "/" + path;
}

// Whether this call is the one to fail. `target` is evaluated only while armed.
template <class Target> bool intercept(const char* function, Target&& target) {
  State& s = state();
  if (!s.armed.load(std::memory_order_acquire)) {
    return false;
  }
  const std::size_t number = s.calls.fetch_add(1) + 1;
  const bool fail = number == s.fail_at;
  if (fail || s.tracing) {
    Traced traced{function, target()};
    std::lock_guard lock(s.mutex);
    if (fail) {
      s.report.fired = true;
      s.report.failed = traced;
    }
    if (s.tracing) {
      s.report.trace.push_back(std::move(traced));
    }
  }
  return fail;
}

// The files that hold settings: reading one that exists and failing must stop
// a change, never write the defaults back over what it holds.
bool is_settings_file(const std::string& path) {
  for (const char* name : {"/.order.json", "/.notebook.json", "/.note.json", "/app-prefs.json"}) {
    if (path.ends_with(name)) {
      return true;
    }
  }
  return false;
}

// Whether open passes a mode: O_TMPFILE includes O_DIRECTORY, which alone does not.
bool takes_mode(int flags) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

int failure() {
  errno = state().error;
  return -1;
}

} // namespace

void arm(std::size_t fail_at, int error, bool trace) {
  State& s = state();
  s.report = Report{};
  s.calls = 0;
  s.fail_at = fail_at;
  s.error = error;
  s.tracing = trace;
  s.failing_descriptor = -1;
  s.armed.store(true, std::memory_order_release);
}

Report disarm() {
  State& s = state();
  s.armed.store(false, std::memory_order_release);
  s.failing_descriptor = -1;
  std::lock_guard lock(s.mutex);
  Report report = std::move(s.report);
  report.calls = s.calls;
  return report;
}

} // namespace twe::fault

using twe::fault::intercept;
using twe::fault::real;
using twe::fault::takes_mode;

extern "C" {

int open(const char* path, int flags, ...) {
  static const auto next = real<int (*)(const char*, int, ...)>("open");
  mode_t mode = 0;
  if (takes_mode(flags)) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  if (intercept("open", [&] { return std::string(path); }))
    return twe::fault::failure();
  return next(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  static const auto next = real<int (*)(int, const char*, int, ...)>("openat");
  mode_t mode = 0;
  if (takes_mode(flags)) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  if (intercept("openat", [&] { return twe::fault::at_path(directory, path); }))
    return twe::fault::failure();
  return next(directory, path, flags, mode);
}

// Listing a directory opens it inside the C library, out of reach of `open`.
DIR* opendir(const char* path) {
  static const auto next = real<DIR* (*)(const char*)>("opendir");
  if (intercept("opendir", [&] { return std::string(path); })) {
    twe::fault::failure();
    return nullptr;
  }
  return next(path);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  auto& s = twe::fault::state();
  if (s.armed.load(std::memory_order_acquire)) {
    int expected = fd;
    if (fd >= 0 && s.failing_descriptor.compare_exchange_strong(expected, -1))
      return twe::fault::failure();
    if (intercept("write", [&] { return twe::fault::descriptor_path(fd); })) {
      if (s.error != ENOSPC || count < 2)
        return twe::fault::failure();
      s.failing_descriptor = fd;
      return next(fd, bytes, count / 2);
    }
  }
  return next(fd, bytes, count);
}

// Reads count only on settings files: their failure is the one that must stop
// an operation, where every other reader of the library falls back or fails
// through its open.
ssize_t read(int fd, void* bytes, size_t count) {
  static const auto next = real<ssize_t (*)(int, void*, size_t)>("read");
  if (twe::fault::state().armed.load(std::memory_order_acquire) &&
      twe::fault::is_settings_file(twe::fault::descriptor_path(fd)) &&
      intercept("read", [&] { return twe::fault::descriptor_path(fd); }))
    return twe::fault::failure();
  return next(fd, bytes, count);
}

// The status of a settings file is how a missing one, and only a missing one,
// is told apart before the defaults are written.
int lstat(const char* path, struct stat* status) {
  static const auto next = real<int (*)(const char*, struct stat*)>("lstat");
  if (twe::fault::state().armed.load(std::memory_order_acquire) &&
      twe::fault::is_settings_file(path) && intercept("lstat", [&] { return std::string(path); }))
    return twe::fault::failure();
  return next(path, status);
}

int fsync(int fd) {
  static const auto next = real<int (*)(int)>("fsync");
  if (intercept("fsync", [&] { return twe::fault::descriptor_path(fd); }))
    return twe::fault::failure();
  return next(fd);
}

int syncfs(int fd) {
  static const auto next = real<int (*)(int)>("syncfs");
  if (intercept("syncfs", [&] { return "file system of " + twe::fault::descriptor_path(fd); }))
    return twe::fault::failure();
  return next(fd);
}

int rename(const char* from, const char* to) {
  static const auto next = real<int (*)(const char*, const char*)>("rename");
  if (intercept("rename", [&] { return std::string(from) + " -> " + to; }))
    return twe::fault::failure();
  return next(from, to);
}

int renameat2(int from_directory, const char* from, int to_directory, const char* to,
              unsigned int flags) {
  static const auto next =
      real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  if (intercept("renameat2", [&] {
        return twe::fault::at_path(from_directory, from) + " -> " +
               twe::fault::at_path(to_directory, to);
      }))
    return twe::fault::failure();
  return next(from_directory, from, to_directory, to, flags);
}

int mkdir(const char* path, mode_t mode) {
  static const auto next = real<int (*)(const char*, mode_t)>("mkdir");
  if (intercept("mkdir", [&] { return std::string(path); }))
    return twe::fault::failure();
  return next(path, mode);
}

int mkdirat(int directory, const char* path, mode_t mode) {
  static const auto next = real<int (*)(int, const char*, mode_t)>("mkdirat");
  if (intercept("mkdirat", [&] { return twe::fault::at_path(directory, path); }))
    return twe::fault::failure();
  return next(directory, path, mode);
}

int unlink(const char* path) {
  static const auto next = real<int (*)(const char*)>("unlink");
  if (intercept("unlink", [&] { return std::string(path); }))
    return twe::fault::failure();
  return next(path);
}

int unlinkat(int directory, const char* path, int flags) {
  static const auto next = real<int (*)(int, const char*, int)>("unlinkat");
  if (intercept("unlinkat", [&] { return twe::fault::at_path(directory, path); }))
    return twe::fault::failure();
  return next(directory, path, flags);
}

int rmdir(const char* path) {
  static const auto next = real<int (*)(const char*)>("rmdir");
  if (intercept("rmdir", [&] { return std::string(path); }))
    return twe::fault::failure();
  return next(path);
}

// std::filesystem::remove calls the C library's remove, whose own unlink and
// rmdir stay inside the C library.
int remove(const char* path) {
  static const auto next = real<int (*)(const char*)>("remove");
  if (intercept("remove", [&] { return std::string(path); }))
    return twe::fault::failure();
  return next(path);
}

} // extern "C"
