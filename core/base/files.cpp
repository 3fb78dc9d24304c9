/*
 * Wraps POSIX calls in small helpers: status lookups that turn any failure into an absent entry, a
 * directory listing and a rename that report the operating-system error, and a naming scheme that
 * tries "name", "name 2", "name 3" until a predicate accepts one. free_name joins the naming
 * scheme to the file system by testing each candidate in dir with exists.
 */
#include "core/base/files.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace twe::base {

namespace fs = std::filesystem;

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::optional<struct stat> status_of(const fs::path& path, Links links) {
  struct stat status;
  const int looked =
      links == Links::Follow ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
  if (looked != 0) {
    return std::nullopt;
  }
  return status;
}

bool exists(const fs::path& path, Links links) {
  return status_of(path, links).has_value();
}

bool is_directory(const fs::path& path, Links links) {
  const auto status = status_of(path, links);
  return status && S_ISDIR(status->st_mode);
}

bool is_regular_file(const fs::path& path, Links links) {
  const auto status = status_of(path, links);
  return status && S_ISREG(status->st_mode);
}

Result<std::vector<std::string>> directory_names(const fs::path& directory) {
  DIR* stream = ::opendir(directory.c_str());
  if (stream == nullptr) {
    return fail_last_os();
  }
  std::vector<std::string> names;
  // readdir returns null both at the end and on error, telling them apart only by errno, so errno
  // is cleared before the first call and after each entry.
  errno = 0;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      names.emplace_back(name);
    }
    errno = 0;
  }
  // Saved before closedir, which may set errno itself.
  const int error = errno;
  ::closedir(stream);
  if (error != 0) {
    return fail_os(error);
  }
  return names;
}

Status rename_entry(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  if (error) {
    return fail_os(error.value());
  }
  return {};
}

// n = 1 gives "Note" unchanged; n = 3 gives "Note 3".
std::string name_candidate(std::string_view name, std::size_t n) {
  std::string candidate(name);
  if (n > 1) {
    candidate += ' ';
    candidate += std::to_string(n);
  }
  return candidate;
}

std::optional<std::string> first_free_name(std::string_view name,
                                           const std::function<bool(const std::string&)>& is_free,
                                           std::size_t limit) {
  for (std::size_t n = 1; n <= limit; ++n) {
    std::string candidate = name_candidate(name, n);
    if (is_free(candidate)) {
      return candidate;
    }
  }
  return std::nullopt;
}

std::string free_name(const fs::path& dir, std::string_view name, Links links) {
  // Dereferenced without a check: with the default limit of SIZE_MAX the search returns only once
  // some candidate is free.
  return *first_free_name(
      name, [&](const std::string& candidate) { return !exists(dir / candidate, links); });
}

} // namespace twe::base
