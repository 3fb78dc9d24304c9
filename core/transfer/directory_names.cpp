/*
 * Lists a directory's entry names through the C readdir interface.
 */
#include "core/transfer/directory_names.h"

#include <dirent.h>

#include <cerrno>
#include <string_view>

namespace twe::transfer {

base::Result<std::vector<std::string>> directory_names(const std::filesystem::path& directory) {
  DIR* stream = ::opendir(directory.c_str());
  if (stream == nullptr) {
    return base::fail_last_os();
  }
  std::vector<std::string> names;
  // readdir returns null both at the end and on error; only a nonzero errno, reset before each
  // call, tells them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      names.emplace_back(name);
    }
    errno = 0;
  }
  // Saved before closedir, which may change errno.
  const int error = errno;
  ::closedir(stream);
  if (error != 0) {
    return base::fail_os(error);
  }
  return names;
}

} // namespace twe::transfer
