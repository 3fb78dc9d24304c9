/*
 * Works out where the library lives on disk and turns library-relative paths into absolute ones.
 * app_support picks a data home from XDG_DATA_HOME, then HOME, then the user database, and the
 * notebooks root, trash root and trash entries are joined onto it. Of these path builders only
 * notebook_path looks at the filesystem: it checks each existing component with lstat so that no
 * resolved path passes through a symbolic link. Every function answers with a Result, so a missing
 * home or a refused path reaches callers as a failure and never as an empty path.
 */
#include "core/library/paths.h"

#include "core/base/try.h"
#include "core/base/uuid.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace twe::library {
namespace {

namespace fs = std::filesystem;
using base::Result;

// Asks the user database for the current user's home with getpwuid_r, growing the buffer until the
// entry fits.
std::optional<std::string> home_from_user_database() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when the system sets no bound, so 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    // On ERANGE the buffer doubles, 16384 to 32768 and so on, until it reaches 1 MiB; after that
    // an ERANGE falls through and gives nothing.
    if (error == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    // A failed lookup, an unknown user or an empty home directory all give nothing.
    if (error != 0 || found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') {
      return std::nullopt;
    }
    return std::string(found->pw_dir);
  }
}

std::optional<fs::path> data_home() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME such as "data" is ignored, and HOME is tried next.
  if (xdg != nullptr && xdg[0] == '/') {
    return fs::path(xdg);
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    return fs::path(home) / ".local" / "share";
  }
  if (auto from_database = home_from_user_database()) {
    return fs::path(*from_database) / ".local" / "share";
  }
  return std::nullopt;
}

// The kind of a path component as lstat sees it, without following a link.
enum class Component { Directory, SymbolicLink, Other };

Component component_kind(const fs::path& path) {
  struct stat status;
  // A component that cannot be stat'ed (missing, or below something unreadable) counts as Other,
  // which ends the link checks in notebook_path.
  if (lstat(path.c_str(), &status) != 0) {
    return Component::Other;
  }
  if (S_ISLNK(status.st_mode)) {
    return Component::SymbolicLink;
  }
  return S_ISDIR(status.st_mode) ? Component::Directory : Component::Other;
}

// The names of a library-relative path, or nothing when any component is not
// a plain name. Empty pieces and "." after the first component are dropped, as
// a path parser does; a leading "/" or ".", or "..", is refused.
std::optional<std::vector<std::string_view>> plain_components(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') {
    return std::nullopt;
  }
  std::vector<std::string_view> names;
  bool first = true;
  // Example: "a//./b" gives the pieces "a", "", "." and "b" and the names {a, b}; "./a" and
  // "a/../b" are refused.
  while (!relative.empty()) {
    const std::size_t slash = relative.find('/');
    const std::string_view piece = relative.substr(0, slash);
    // Once no slash is left the rest becomes empty, which ends the loop, so a trailing "/" adds no
    // piece.
    relative = slash == std::string_view::npos ? std::string_view{} : relative.substr(slash + 1);
    if (piece == ".." || (first && piece == ".")) {
      return std::nullopt;
    }
    first = false;
    if (!piece.empty() && piece != ".") {
      names.push_back(piece);
    }
  }
  return names;
}

} // namespace

Result<fs::path> app_support() {
  const auto data = data_home();
  if (!data) {
    // Without any data home every root and entry path fails with this error.
    return base::fail("无法定位用户数据目录");
  }
  return *data / "TarnwickEditor";
}

Result<fs::path> notebooks_root() {
  auto support = app_support();
  // A failure of app_support is passed on unchanged.
  if (support) {
    *support /= "Notebooks";
  }
  return support;
}

Result<fs::path> trash_root() {
  auto support = app_support();
  if (support) {
    *support /= "Trash";
  }
  return support;
}

Result<fs::path> notebook_path(std::string_view relative) {
  // A backslash or NUL anywhere refuses the path before it is split; the explicit length 2 puts
  // the NUL into the set of characters searched for.
  const auto names = relative.find_first_of(std::string_view("\\\0", 2)) == std::string_view::npos
                         ? plain_components(relative)
                         : std::nullopt;
  if (!names) {
    return base::fail("无效的笔记库相对路径");
  }
  auto path = TWE_TRY(notebooks_root());
  // Below a component that is missing, unreadable or not a directory nothing
  // can be looked up, so no deeper name can be a link: the rest is appended
  // unchecked, which keeps very deep paths linear.
  bool checking = true;
  // Example: for "A/B/C" with A a directory and B missing, A and B are checked, and C is appended
  // unchecked.
  for (const std::string_view name : *names) {
    path /= name;
    if (!checking) {
      continue;
    }
    const Component kind = component_kind(path);
    // A link is refused at any checked depth, including the last name.
    if (kind == Component::SymbolicLink) {
      return base::fail("笔记库路径不能经过符号链接");
    }
    checking = kind == Component::Directory;
  }
  return path;
}

Result<fs::path> trash_entry(std::string_view id) {
  // An id that is not UUID text fails before the trash root is even worked out.
  if (!base::is_uuid_text(id)) {
    return base::fail("无效的回收站条目");
  }
  auto path = trash_root();
  if (path) {
    *path /= id;
  }
  return path;
}

} // namespace twe::library
