/*
 * Decides which file a page may load from an absolute path. Both the path and the
 * application-support directory are resolved with realpath, the file must lie strictly inside the
 * directory, and only then are its bytes read from a regular file.
 */
#include "core/shell/asset_scope.h"

#include "core/library/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace twe::shell {
namespace {

std::optional<std::string> canonical(const std::string& path) {
  // Given null, realpath allocates the result, and unique_ptr frees it. A missing path or a broken
  // link gives none.
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved)
    return std::nullopt;
  return std::string(resolved.get());
}

std::optional<std::string> read_regular_file(const std::string& path) {
  // The type is checked on the opened descriptor, not the name, so nothing
  // swapped in between can be served; O_NONBLOCK keeps a FIFO from blocking
  // the open itself.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0)
    return std::nullopt;
  std::optional<std::string> bytes;
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    std::string read_so_far;
    read_so_far.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0)
        break;
      // Only end of file yields bytes; a read error leaves none.
      if (got == 0) {
        bytes = std::move(read_so_far);
        break;
      }
      read_so_far.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(fd);
  return bytes;
}

} // namespace

std::optional<AssetFile> read_asset(std::string_view absolute_path) {
  // A NUL would cut the path short once it is passed to the system as a C string.
  if (!absolute_path.starts_with('/') || absolute_path.find('\0') != std::string_view::npos)
    return std::nullopt;
  auto support = library::app_support();
  if (!support)
    return std::nullopt;
  auto scope = canonical(support->native());
  auto file = canonical(std::string(absolute_path));
  // The added "/" keeps a sibling such as "/a/Support2" from matching "/a/Support", and it also
  // rejects the directory itself.
  if (!scope || !file || !file->starts_with(*scope + "/"))
    return std::nullopt;
  auto bytes = read_regular_file(*file);
  if (!bytes)
    return std::nullopt;
  return AssetFile{std::filesystem::path(*file), std::move(*bytes)};
}

} // namespace twe::shell
