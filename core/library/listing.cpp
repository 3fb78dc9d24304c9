#include "core/library/listing.h"

#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/metadata.h"
#include "core/library/note_package.h"
#include "core/library/paths.h"
#include "core/library/roots.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <unordered_map>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

struct DirectoryId {
  dev_t device;
  ino_t inode;
  bool operator==(const DirectoryId&) const = default;
};

constexpr const char* kUntitled = "untitled";

// A note package with the modification time of the Markdown file its record names.
struct Package {
  fs::path dir;
  std::optional<base::TimePoint> modified;
};

// One listing of a notebook directory, split into what the tree shows, each
// part in display order.
struct Contents {
  DirectoryId id;
  std::vector<fs::path> notebooks;
  std::vector<Package> packages;
};

struct CloseDirectory {
  void operator()(DIR* handle) const { ::closedir(handle); }
};

base::TimePoint to_time_point(std::int64_t seconds, std::uint32_t nanoseconds) {
  return base::TimePoint(std::chrono::duration_cast<base::TimePoint::duration>(
      std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds)));
}

base::TimePoint modified_time(const struct stat& status) {
  return to_time_point(status.st_mtim.tv_sec, static_cast<std::uint32_t>(status.st_mtim.tv_nsec));
}

std::optional<base::TimePoint> modified_at(const fs::path& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) {
    return std::nullopt;
  }
  return modified_time(status);
}

// The name a record shows and puts in its path.
std::string display_name(const fs::path& path) {
  std::string name = path.filename().native();
  return base::is_valid_utf8(name) ? name : kUntitled;
}

bool is_directory_entry(const dirent& entry, const fs::path& path) {
  if (entry.d_type == DT_DIR) {
    return true;
  }
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
    return false;
  }
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void sort_packages(std::vector<Package>& packages, const std::vector<std::string>& list) {
  std::vector<fs::path> dirs;
  std::unordered_map<std::string, std::optional<base::TimePoint>> times;
  for (auto& package : packages) {
    times.emplace(package.dir.filename().native(), package.modified);
    dirs.push_back(std::move(package.dir));
  }
  sort_by_order(dirs, list);
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    packages[i].modified = times.at(dirs[i].filename().native());
    packages[i].dir = std::move(dirs[i]);
  }
}

// Lists `dir` once for both its notes and its child notebooks. The package
// test looks up the Markdown entry only: where it exists the entry is a
// directory, and for a UTF-8 name its time is the note's modification time.
base::Result<Contents> read_contents(const fs::path& dir) {
  const std::unique_ptr<DIR, CloseDirectory> handle(::opendir(dir.c_str()));
  if (!handle) {
    return base::fail_last_os();
  }
  struct stat status;
  if (::fstat(::dirfd(handle.get()), &status) != 0) {
    return base::fail_last_os();
  }
  Contents contents{{status.st_dev, status.st_ino}, {}, {}};
  // A failed read ends the listing like its end: entries that cannot be read are skipped.
  while (const dirent* entry = ::readdir(handle.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    fs::path path = dir / name;
    const auto marker = package_marker(path);
    if (!marker) {
      continue;
    }
    struct stat markdown;
    if (::stat(marker->c_str(), &markdown) == 0) {
      // The record of a name that is not UTF-8 names "untitled.md" instead.
      auto modified = base::is_valid_utf8(name)
                          ? std::optional(modified_time(markdown))
                          : modified_at(path / (std::string(kUntitled) + ".md"));
      contents.packages.push_back({std::move(path), modified});
    } else if (is_directory_entry(*entry, path)) {
      contents.notebooks.push_back(std::move(path));
    }
  }
  const OrderFile order = read_order(dir);
  sort_by_order(contents.notebooks, order.notebooks);
  sort_packages(contents.packages, order.notes);
  return contents;
}

std::vector<LibraryNote> notes_of(const std::vector<Package>& packages,
                                  const std::string& notebook_path) {
  std::vector<LibraryNote> notes;
  notes.reserve(packages.size());
  for (const Package& package : packages) {
    std::string title = display_name(package.dir);
    NoteMeta meta = read_note_meta(package.dir);
    notes.push_back({notebook_path + "/" + title, std::move(title), notebook_path,
                     std::move(meta.icon), std::move(meta.color_hex), file_created_at(package.dir),
                     package.modified});
  }
  return notes;
}

// Links to directories count as directories, so a link may lead back to a
// directory the walk is already inside. The walk keeps the identities (device,
// inode) of the directories from its start down to the current one and skips
// a directory already among them; a link to anywhere else is followed.
class Walk {
public:
  explicit Walk(DirectoryId start) : path_{start} {}

  base::Result<std::vector<LibraryNotebook>> notebooks(const std::vector<fs::path>& dirs,
                                                       const std::optional<std::string>& parent) {
    std::vector<LibraryNotebook> listed;
    listed.reserve(dirs.size());
    for (const fs::path& dir : dirs) {
      auto contents = TWE_TRY(read_contents(dir));
      if (std::find(path_.begin(), path_.end(), contents.id) != path_.end()) {
        continue;
      }
      std::string name = display_name(dir);
      std::string path = parent ? *parent + "/" + name : name;
      NotebookMeta meta = read_meta(dir);
      auto notes = notes_of(contents.packages, path);

      path_.push_back(contents.id);
      auto children = notebooks(contents.notebooks, path);
      path_.pop_back();
      if (!children) {
        return children;
      }
      listed.push_back({std::move(path), std::move(name), parent, std::move(meta.icon),
                        std::move(meta.color_hex), std::move(notes), std::move(*children)});
    }
    return listed;
  }

private:
  std::vector<DirectoryId> path_;
};

} // namespace

base::Result<std::vector<LibraryNotebook>> list_notebooks() {
  TWE_TRY(ensure_roots());
  const auto root = TWE_TRY(notebooks_root());
  return scan_notebooks(root, std::nullopt);
}

base::Result<std::vector<LibraryNotebook>>
scan_notebooks(const fs::path& dir, const std::optional<std::string>& parent_path) {
  const auto contents = TWE_TRY(read_contents(dir));
  return Walk(contents.id).notebooks(contents.notebooks, parent_path);
}

base::Result<std::vector<LibraryNote>> scan_notes(const fs::path& dir,
                                                  const std::string& notebook_path) {
  const auto contents = TWE_TRY(read_contents(dir));
  return notes_of(contents.packages, notebook_path);
}

std::optional<base::TimePoint> file_created_at(const fs::path& path) {
  struct statx status;
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &status) != 0 ||
      !(status.stx_mask & STATX_BTIME)) {
    return std::nullopt;
  }
  // Some file systems fill the field with zero instead of leaving it out.
  if (status.stx_btime.tv_sec == 0 && status.stx_btime.tv_nsec == 0) {
    return std::nullopt;
  }
  return to_time_point(status.stx_btime.tv_sec, status.stx_btime.tv_nsec);
}

} // namespace twe::library
