/*
 * Streams a backup file through the nlohmann SAX reader without building a JSON tree. FileSource
 * reads the file in 1 MiB blocks, and FileIterator exposes it as an input range. BackupSax keeps a
 * stack of open containers to know what each value is for, and it hands each finished entry to the
 * handler. Structure errors stop the parse, with a byte-based line and column. Format, version and
 * count are judged only in outcome(), after the whole file has been read.
 */
#include "core/transfer/backup/backup_reader.h"

#include "core/base/files.h"
#include "core/base/json.h"
#include "core/base/messages.h"
#include "core/transfer/backup/backup_entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;
using base::Json;

// Buffered bytes of an open file, consumed one at a time by the JSON reader.
class FileSource {
public:
  explicit FileSource(int fd) : fd_(fd), buffer_(1 << 20) {}

  // Refills lazily. The input is at its end only when the buffer is used up and read() gives 0
  // bytes or fails.
  bool at_end() { return pos_ == end_ && !refill(); }
  // Valid only after at_end() has returned false.
  char current() const { return buffer_[pos_]; }
  void advance() { ++pos_; }
  // How many bytes the reader has taken so far.
  std::uint64_t consumed() const { return base_ + pos_; }
  // The errno of a failed read, which ended the input early; else 0.
  int error() const { return error_; }

private:
  bool refill() {
    // base_ adds up the bytes of earlier blocks. After one full 1 MiB block and 10 bytes of the
    // next, consumed() is 1048576 + 10.
    base_ += end_;
    pos_ = end_ = 0;
    for (;;) {
      const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
      if (got > 0) {
        end_ = static_cast<std::size_t>(got);
        return true;
      }
      if (got == 0) {
        return false;
      }
      // EINTR is retried. Any other error ends the input, and read_backup reports it before the
      // parse error that the cut-off input causes.
      if (errno != EINTR) {
        error_ = errno;
        return false;
      }
    }
  }

  int fd_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::uint64_t base_ = 0;
  int error_ = 0;
};

// An input iterator over a FileSource; the default value is the end.
class FileIterator {
public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  FileIterator() = default;
  explicit FileIterator(FileSource* source) : source_(source) {}

  char operator*() const { return source_->current(); }
  FileIterator& operator++() {
    source_->advance();
    return *this;
  }
  FileIterator operator++(int) {
    FileIterator before = *this;
    source_->advance();
    return before;
  }
  // Compares only whether each side is at its end, which is all sax_parse needs against the
  // default end iterator. The test may itself read the next block.
  bool operator==(const FileIterator& other) const { return done() == other.done(); }

private:
  bool done() const { return source_ == nullptr || source_->at_end(); }

  FileSource* source_ = nullptr;
};

// "line L, column C" of the byte offset `end` as the JSON reader counts them.
std::string position_of(int fd, std::uint64_t end) {
  std::uint64_t line = 1, column = 0;
  std::vector<char> buffer(1 << 16);
  for (std::uint64_t at = 0; at < end;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - at));
    const ssize_t got = ::pread(fd, buffer.data(), want, static_cast<off_t>(at));
    if (got <= 0) {
      break;
    }
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[static_cast<std::size_t>(i)] == '\n') {
        ++line;
        column = 0;
      } else {
        ++column;
      }
    }
    at += static_cast<std::uint64_t>(got);
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The events of the JSON reader, turned into backup entries.
class BackupSax {
public:
  BackupSax(const FileSource& source, int fd, const BackupEntryHandler& handle)
      : source_(source), fd_(fd), handle_(handle) {}

  // The outcome once the reader has finished, in the order of precedence.
  base::Status outcome() const {
    // A structure or parse error wins over an unsupported format.
    if (error_) {
      return std::unexpected(*error_);
    }
    // count_ includes entries that were no longer handed to handle_.
    if (format_ != backup_format || version_ != backup_version || count_ > max_backup_entries) {
      return base::fail("不支持的备份格式");
    }
    return {};
  }

  bool null() {
    // Only data and sha256 accept null. Null anywhere else is a type error.
    const Slot slot = take_slot();
    switch (slot) {
    case Slot::Data:
      entry_.has_data = false;
      return true;
    case Slot::Sha256:
      entry_.has_sha256 = false;
      return true;
    case Slot::Ignored:
      return true;
    default:
      return wrong_type(slot);
    }
  }

  // Booleans are allowed only where the value is ignored.
  bool boolean(bool) { return ignored(take_slot()); }

  bool number_integer(Json::number_integer_t value) {
    // Only negative numbers arrive here, and "-0".
    return value == 0 ? number_unsigned(0) : ignored(take_slot());
  }

  bool number_unsigned(Json::number_unsigned_t value) {
    const Slot slot = take_slot();
    // A version above 4294967295 falls through to ignored(), which refuses it as the wrong type.
    // So do negative and floating versions.
    if (slot == Slot::Version && value <= std::numeric_limits<std::uint32_t>::max()) {
      version_ = static_cast<std::uint32_t>(value);
      return true;
    }
    return ignored(slot);
  }

  bool number_float(Json::number_float_t, const std::string&) { return ignored(take_slot()); }

  bool string(std::string& value) {
    const Slot slot = take_slot();
    switch (slot) {
    case Slot::Format:
      format_ = value;
      return true;
    case Slot::Path:
      // Path is copied, not swapped, so the reader's buffer keeps its text.
      entry_.path = value;
      has_path_ = true;
      return true;
    case Slot::Data:
      // The reader clears its buffer before the next token anyway: take the
      // data without copying it.
      std::swap(entry_.data, value);
      entry_.has_data = true;
      return true;
    case Slot::Sha256:
      entry_.sha256 = value;
      entry_.has_sha256 = true;
      return true;
    case Slot::Ignored:
      return true;
    default:
      return wrong_type(slot);
    }
  }

  bool binary(Json::binary_t&) { return ignored(take_slot()); }

  bool start_object(std::size_t) {
    const Slot slot = take_slot();
    switch (slot) {
    case Slot::Top:
      open_.push_back({Frame::Backup, {}});
      return true;
    case Slot::Element:
      open_.push_back({Frame::Entry, {}});
      // Only the flags are reset. The strings keep their last text but count as absent until set
      // again, and end_entry refuses an entry without a path.
      entry_.has_data = entry_.has_sha256 = has_path_ = false;
      return true;
    case Slot::Ignored:
      // Objects and arrays in ignored places open Other frames, so everything inside them is
      // ignored too.
      open_.push_back({Frame::Other, {}});
      return true;
    default:
      return wrong_type(slot);
    }
  }

  bool start_array(std::size_t) {
    const Slot slot = take_slot();
    switch (slot) {
    case Slot::Entries:
      open_.push_back({Frame::Entries, {}});
      has_entries_ = true;
      return true;
    case Slot::Ignored:
      open_.push_back({Frame::Other, {}});
      return true;
    default:
      return wrong_type(slot);
    }
  }

  bool key(std::string& name) {
    Open& object = open_.back();
    // Repeats are refused in every object, ignored ones included.
    if (!object.keys.insert(name).second) {
      return fail_at("duplicate key " + Json(name).dump());
    }
    if (object.frame == Frame::Backup) {
      // field_ says what the next value is for, and take_slot consumes it.
      field_ = name == "format"    ? Slot::Format
               : name == "version" ? Slot::Version
               : name == "entries" ? Slot::Entries
                                   : Slot::Ignored;
    } else if (object.frame == Frame::Entry) {
      field_ = name == "path"     ? Slot::Path
               : name == "data"   ? Slot::Data
               : name == "sha256" ? Slot::Sha256
                                  : Slot::Ignored;
    } else {
      field_ = Slot::Ignored;
    }
    return true;
  }

  bool end_object() {
    const Frame frame = open_.back().frame;
    open_.pop_back();
    if (frame == Frame::Entry) {
      return end_entry();
    }
    if (frame == Frame::Backup) {
      // These checks run when the top object closes, because the keys may follow "entries" in the
      // file.
      if (!format_) {
        return fail_at("missing key \"format\"");
      }
      if (!version_) {
        return fail_at("missing key \"version\"");
      }
      if (!has_entries_) {
        return fail_at("missing key \"entries\"");
      }
    }
    return true;
  }

  bool end_array() {
    // Pops either the entries array or an ignored one. Neither needs a check.
    open_.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    // The library's own message is kept. It already carries its position.
    error_ = base::LibraryError::json(error.what());
    return false;
  }

private:
  enum class Frame { Backup, Entries, Entry, Other };
  // What the next value is for.
  enum class Slot { Top, Format, Version, Entries, Element, Path, Data, Sha256, Ignored };

  struct Open {
    Frame frame;
    std::unordered_set<std::string> keys; // of an object, to refuse repeats
  };

  Slot take_slot() {
    if (open_.empty()) {
      return Slot::Top;
    }
    switch (open_.back().frame) {
    case Frame::Entries:
      return Slot::Element;
    case Frame::Other:
      return Slot::Ignored;
    default:
      // Reset to Ignored, so a value never reuses the slot of an earlier key.
      return std::exchange(field_, Slot::Ignored);
    }
  }

  // True only for an ignored slot. Any other slot records the type error and stops the parse.
  bool ignored(Slot slot) { return slot == Slot::Ignored || wrong_type(slot); }

  bool wrong_type(Slot slot) {
    switch (slot) {
    case Slot::Top:
      return fail_at("a backup must be a JSON object");
    case Slot::Format:
      return fail_at("\"format\" must be a string");
    case Slot::Version:
      return fail_at("\"version\" must be an unsigned 32-bit integer");
    case Slot::Entries:
      return fail_at("\"entries\" must be an array");
    case Slot::Element:
      return fail_at("every entry must be an object");
    case Slot::Path:
      return fail_at("\"path\" must be a string");
    case Slot::Data:
      return fail_at("\"data\" must be a string or null");
    default:
      // Only Sha256 reaches here, since every other slot is listed above and ignored() never
      // passes Ignored.
      return fail_at("\"sha256\" must be a string or null");
    }
  }

  bool fail_at(const std::string& what) {
    // The position is that of the bytes consumed so far, re-counted from the file.
    error_ = base::LibraryError::json("parse error at " + position_of(fd_, source_.consumed()) +
                                      ": " + what);
    return false;
  }

  bool end_entry() {
    if (!has_path_) {
      return fail_at("missing key \"path\"");
    }
    ++count_;
    if (accepting()) {
      // handle_ may take entry_.data. The flags reset by the next start_object keep stale text
      // from counting.
      wanted_ = handle_(entry_);
    }
    return true;
  }

  // Whether entries are still worth handling: still wanted, and nothing known
  // yet that will make the whole file unsupported.
  bool accepting() const {
    // An unknown format or version still accepts, so entries that come before those keys are
    // handed over and later voided by outcome(). Entry 50001 and later are never handed over.
    return wanted_ && count_ <= max_backup_entries && (!format_ || *format_ == backup_format) &&
           (!version_ || *version_ == backup_version);
  }

  const FileSource& source_;
  int fd_;
  const BackupEntryHandler& handle_;

  std::vector<Open> open_;
  Slot field_ = Slot::Ignored;
  std::optional<std::string> format_;
  std::optional<std::uint32_t> version_;
  bool has_entries_ = false;
  BackupEntry entry_;
  bool has_path_ = false;
  std::size_t count_ = 0;
  bool wanted_ = true;
  std::optional<base::LibraryError> error_; // ends the reading
};

} // namespace

base::Status read_backup(const fs::path& file, const BackupEntryHandler& handle) {
  struct stat status;
  // lstat, so a link is refused below rather than followed.
  if (::lstat(file.c_str(), &status) != 0) {
    return base::fail_last_os();
  }
  if (S_ISDIR(status.st_mode)) {
    return base::fail(base::kInvalidBackupFile);
  }
  if (!S_ISREG(status.st_mode)) {
    return base::fail(base::kLinkOrSpecialFile);
  }
  // Checked before opening, so an oversized file is never parsed.
  if (static_cast<std::uint64_t>(status.st_size) > max_backup_base64) {
    return base::fail(base::kInvalidBackupFile);
  }
  // O_NOFOLLOW keeps a link that replaced the file after lstat from being opened.
  base::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    return base::fail_last_os();
  }
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

  FileSource source(fd.get());
  BackupSax sax(source, fd.get(), handle);
  Json::sax_parse(FileIterator(&source), FileIterator(), &sax);
  // Checked first, because a read error also leaves the SAX side with a parse error.
  if (source.error() != 0) {
    return base::fail_os(source.error());
  }
  return sax.outcome();
}

} // namespace twe::transfer
