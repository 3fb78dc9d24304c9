#include "core/library/revision.h"

#include "core/base/text.h"
#include "core/library/change_watch.h"
#include "core/library/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace twe::library {
namespace {

// FNV-1a over the facts of each entry, in directory order.
class Fingerprint {
public:
  void add(std::string_view bytes) {
    for (const unsigned char byte : bytes) {
      hash_ = (hash_ ^ byte) * 1099511628211ULL;
    }
    add_number(bytes.size());
  }

  void add_number(std::uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8) {
      hash_ = (hash_ ^ ((value >> shift) & 0xff)) * 1099511628211ULL;
    }
  }

  // Absent files count too: a status that cannot be read adds its error.
  void add_status(int dir, const char* name, int flags) {
    struct stat status;
    if (::fstatat(dir, name, &status, flags) != 0) {
      add_number(static_cast<std::uint64_t>(errno));
      return;
    }
    add(status);
  }

  void add(const struct stat& status) {
    add_number(status.st_ino);
    add_number(static_cast<std::uint64_t>(status.st_mode));
    add_number(static_cast<std::uint64_t>(status.st_size));
    add_number(static_cast<std::uint64_t>(status.st_mtim.tv_sec));
    add_number(static_cast<std::uint64_t>(status.st_mtim.tv_nsec));
  }

  std::uint64_t value() const { return hash_; }

  std::string text() const {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash_));
    return buffer;
  }

private:
  std::uint64_t hash_ = 14695981039346656037ULL;
};

struct DirectoryId {
  dev_t device;
  ino_t inode;
  bool operator==(const DirectoryId&) const = default;
};

class Walk {
public:
  // With `watch`, every directory read and every note package is watched before it is read.
  Walk(Fingerprint& print, ChangeWatch* watch) : print_(print), watch_(watch) {}

  // Whether everything read is watched, on file systems that report changes.
  bool fully_watched() const { return watch_ && watched_; }

  // A notebook directory: itself, its metadata files, then each entry. Links
  // are followed as the listing follows them; a directory already on the way
  // down is not entered again.
  base::Status notebook(int parent, const char* name) {
    const int dir = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
      return base::fail_last_os();
    }
    DIR* handle = ::fdopendir(dir);
    if (!handle) {
      ::close(dir);
      return base::fail_last_os();
    }
    struct stat status;
    ::fstat(dir, &status);
    const DirectoryId id{status.st_dev, status.st_ino};
    if (std::find(path_.begin(), path_.end(), id) != path_.end()) {
      ::closedir(handle);
      return {};
    }
    if (watch_) {
      watched_ = watched_ && watch_->add(dir, nullptr) && watch_->trusted(status.st_dev, dir, ".");
    }
    print_.add_status(dir, ".", 0);
    print_.add_status(dir, ".notebook.json", 0);
    print_.add_status(dir, ".order.json", 0);

    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(handle)) {
      const std::string_view entry_name = entry->d_name;
      // Hidden entries are never listed (names that are not UTF-8 are never hidden).
      if (entry_name == "." || entry_name == ".." ||
          (entry_name.starts_with('.') && base::is_valid_utf8(entry_name))) {
        continue;
      }
      names.emplace_back(entry_name);
    }
    // Directory order may differ between two reads of the same contents.
    std::sort(names.begin(), names.end());
    path_.push_back(id);
    base::Status result;
    for (const std::string& entry : names) {
      print_.add(entry);
      if (auto status_entry = this->entry(dir, entry); !status_entry) {
        result = std::move(status_entry);
        break;
      }
    }
    path_.pop_back();
    ::closedir(handle);
    return result;
  }

private:
  base::Status entry(int dir, const std::string& name) {
    // A note package is named by its Markdown file; anything else that is a directory is a
    // notebook.
    const std::string markdown =
        base::is_valid_utf8(name) ? name + "/" + name + ".md" : name + "/.md";
    if (watch_) {
      watched_ = watched_ && watch_->add(dir, name.c_str());
    }
    struct stat status;
    if (::fstatat(dir, markdown.c_str(), &status, 0) == 0) {
      // The Markdown file and the metadata are all a note's record reads; an atomic replace of
      // either gives it a new identity, an edit in place a new time.
      if (watch_) {
        watched_ = watched_ && watch_->trusted(status.st_dev, dir, markdown.c_str());
      }
      print_.add(status);
      print_.add_status(dir, (name + "/.note.json").c_str(), 0);
      if (!base::is_valid_utf8(name)) {
        print_.add_status(dir, (name + "/untitled.md").c_str(), 0);
      }
      return {};
    }
    if (::fstatat(dir, name.c_str(), &status, 0) == 0 && S_ISDIR(status.st_mode)) {
      return notebook(dir, name.c_str());
    }
    return {};
  }

  Fingerprint& print_;
  ChangeWatch* watch_;
  bool watched_ = true;
  std::vector<DirectoryId> path_;
};

// A fully watched walk is trusted this long; a full walk still catches what notifications
// cannot see, such as a note file changed through another hard link.
constexpr auto kTrustWalk = std::chrono::seconds(30);
// After a walk that could not be fully watched (no inotify, too many watches, a network file
// system), walks go unwatched this long instead of failing to arm the watches every time.
constexpr auto kWatchBackoff = std::chrono::minutes(1);

std::atomic<std::uint64_t> walks{0};
std::atomic<std::uint64_t> own_changes{0};

struct NotebooksPrint {
  std::mutex mutex;
  // The own changes counted when the last walk began: a later one makes the next look walk.
  std::uint64_t own_changes = 0;
  ChangeWatch watch;
  bool valid = false;
  std::string root;
  std::uint64_t value = 0;
  std::chrono::steady_clock::time_point walked;
  std::chrono::steady_clock::time_point unwatched_until;
};

// The notebooks' part of the fingerprint: the last walk's while nothing it read has changed,
// else a new walk.
base::Result<std::uint64_t> notebooks_print(const std::string& root) {
  static NotebooksPrint last;
  const std::lock_guard hold(last.mutex);
  const auto now = std::chrono::steady_clock::now();
  const std::uint64_t changes = own_changes;
  if (last.valid && last.root == root && last.own_changes == changes &&
      now - last.walked < kTrustWalk && !last.watch.changed()) {
    return last.value;
  }
  last.valid = false;
  last.own_changes = changes;
  const bool watching = now >= last.unwatched_until && last.watch.restart();
  Fingerprint print;
  Walk walk(print, watching ? &last.watch : nullptr);
  if (auto walked = walk.notebook(AT_FDCWD, root.c_str()); !walked) {
    return std::unexpected(walked.error());
  }
  last.valid = walk.fully_watched();
  if (watching && !last.valid) {
    last.unwatched_until = now + kWatchBackoff;
  }
  last.root = root;
  last.value = print.value();
  last.walked = now;
  ++walks;
  return last.value;
}

} // namespace

base::Result<std::string> library_revision() {
  const auto notebooks = notebooks_root();
  if (!notebooks) {
    return std::unexpected(notebooks.error());
  }
  const auto trash = trash_root();
  if (!trash) {
    return std::unexpected(trash.error());
  }
  Fingerprint print;
  // The own changes count whatever the file times show: two changes within one tick of the
  // file system's clock can leave a directory's time as it was.
  print.add_number(own_changes);
  // Trash entries come and go by renames in the trash directory itself.
  print.add_status(AT_FDCWD, trash->c_str(), 0);
  const auto notebooks_part = notebooks_print(notebooks->string());
  if (!notebooks_part) {
    return std::unexpected(notebooks_part.error());
  }
  print.add_number(*notebooks_part);
  return print.text();
}

void count_own_change() {
  ++own_changes;
}

std::uint64_t library_revision_walks() {
  return walks;
}

} // namespace twe::library
