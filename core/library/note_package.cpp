#include "core/library/note_package.h"

#include "core/base/files.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/metadata.h"

#include <sys/stat.h>

#include <cerrno>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

// The last component, also when the path ends with a separator.
fs::path last_component(const fs::path& path) {
  fs::path name = path.filename();
  return name.empty() ? path.parent_path().filename() : name;
}

// Creates the directory at `path`, or accepts an existing directory there.
base::Status ensure_directory(const fs::path& path) {
  if (::mkdir(path.c_str(), 0777) == 0) {
    return {};
  }
  const int error = errno;
  if (error == EEXIST && base::is_directory(path, base::Links::Follow)) {
    return {};
  }
  return base::fail_os(error);
}

} // namespace

bool is_note_package(const fs::path& dir) {
  if (!base::is_directory(dir, base::Links::Follow)) {
    return false;
  }
  const auto marker = package_marker(dir);
  struct stat status;
  return marker && ::stat(marker->c_str(), &status) == 0;
}

std::optional<fs::path> package_marker(const fs::path& dir) {
  const fs::path component = last_component(dir);
  const std::string& name = component.native();
  if (!base::is_valid_utf8(name)) {
    return dir / ".md";
  }
  if (name.starts_with('.')) {
    return std::nullopt;
  }
  return dir / (name + ".md");
}

fs::path note_markdown_path(const fs::path& package) {
  return package / (last_component(package).native() + ".md");
}

base::Status ensure_note_package(const fs::path& dir) {
  if (!is_note_package(dir)) {
    return base::fail(kNoteMissing);
  }
  for (const char* name : {"assets", "versions"}) {
    TWE_TRY(ensure_directory(dir / name));
  }
  // Any existing entry counts, even an invalid file or a link: it is never replaced here.
  // Only a missing one is written: one whose status cannot be read may hold the note's settings.
  const fs::path meta = dir / ".note.json";
  struct stat status;
  if (::lstat(meta.c_str(), &status) == 0) {
    return {};
  }
  if (errno != ENOENT) {
    return base::fail_last_os();
  }
  return write_note_meta(dir, NoteMeta{"document", std::nullopt});
}

} // namespace twe::library
