#pragma once

#include "core/base/error.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace twe::base {

// An open file descriptor (negative when opening failed), closed when the
// value goes. Close errors are not reported: data that matters was flushed
// before, and Linux releases the descriptor whatever close answers.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }

private:
  int fd_;
};

// An open directory stream, closed when the value goes.
struct CloseDirectory {
  void operator()(DIR* stream) const { ::closedir(stream); }
};
using DirectoryStream = std::unique_ptr<DIR, CloseDirectory>;

// Whether a look at an entry goes through a symbolic link to what it names
// (stat: a dangling link counts as missing) or stays at the link (lstat).
enum class Links { Follow, Stay };

// The entry's status, or nothing when it cannot be looked at; errno says why.
std::optional<struct stat> status_of(const std::filesystem::path& path, Links links);

// Like status_of, any failure to look counts as no entry and as neither kind.
bool exists(const std::filesystem::path& path, Links links);
bool is_directory(const std::filesystem::path& path, Links links);
bool is_regular_file(const std::filesystem::path& path, Links links);

// The names in `directory` except "." and "..", in the order the file system
// lists them; a failure to open or read it is the operating-system error.
Result<std::vector<std::string>> directory_names(const std::filesystem::path& directory);

// Renames `from` to `to` as rename(2) does, replacing a file at `to`.
Status rename_entry(const std::filesystem::path& from, const std::filesystem::path& to);

// The `n`-th name tried for `name`: the name itself first, then "name 2", "name 3", ...
std::string name_candidate(std::string_view name, std::size_t n);

// The first of the first `limit` candidates for `name` that `is_free` accepts.
std::optional<std::string> first_free_name(std::string_view name,
                                           const std::function<bool(const std::string&)>& is_free,
                                           std::size_t limit = SIZE_MAX);

// The first candidate for `name` that names no entry in `dir`, looked at as
// `links` says.
std::string free_name(const std::filesystem::path& dir, std::string_view name, Links links);

} // namespace twe::base
