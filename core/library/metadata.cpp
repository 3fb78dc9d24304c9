/*
 * Reads and writes the small JSON records kept beside library folders: a notebook's appearance, a
 * note's appearance, a folder's display order, and a trash entry's description. Plain readers turn
 * a missing file, a read failure or a malformed record into defaults. The *_for_update readers
 * fail when a file exists but cannot be read, so a later write cannot replace settings that merely
 * went unread, though a malformed record still gives defaults. Every record passes through
 * parse_record, which accepts an object by key or an array in table order, then through one field
 * reader per field. Writers always produce an object.
 */
#include "core/library/metadata.h"

#include "core/base/files.h"
#include "core/base/json.h"
#include "core/base/messages.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/atomic_write.h"
#include "core/library/roots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <span>
#include <string_view>
#include <unordered_map>

namespace twe::library {
namespace {

namespace fs = std::filesystem;
using base::Json;

constexpr const char* kNotebookFile = ".notebook.json";
constexpr const char* kNoteFile = ".note.json";
constexpr const char* kOrderFile = ".order.json";
constexpr const char* kTrashFile = "meta.json";

// A key's position in its table is the index Fields::get takes and the slot an array-form record
// uses.
constexpr std::array<std::string_view, 2> kNotebookKeys{"icon", "colorHex"};
constexpr std::array<std::string_view, 2> kNoteKeys{"icon", "colorHex"};
constexpr std::array<std::string_view, 2> kOrderKeys{"notebooks", "notes"};
// Of the six trash fields, createdAt alone may be missing or null.
constexpr std::array<std::string_view, 6> kTrashKeys{"id",    "kind",      "originalPath",
                                                     "title", "trashedAt", "createdAt"};

} // namespace

// Opening does not wait on a FIFO, and a directory or device is refused: a
// listing must not hang.
base::Result<std::optional<std::string>> read_existing_file(const fs::path& path) {
  // O_CLOEXEC keeps the descriptor out of child processes started later.
  const base::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) {
    // Only a missing file counts as no file; any other open error, such as EACCES, is a failure.
    if (errno == ENOENT) {
      return std::nullopt;
    }
    return base::fail_last_os();
  }
  struct stat status;
  // The type is checked on the open descriptor, so it is the type of the file actually read.
  if (::fstat(fd.get(), &status) != 0) {
    return base::fail_last_os();
  }
  if (S_ISDIR(status.st_mode)) {
    return base::fail_os(EISDIR);
  }
  // Anything that is neither a directory nor a regular file, such as a FIFO or a device, is
  // refused here.
  if (!S_ISREG(status.st_mode)) {
    return base::fail(base::kLinkOrSpecialFile);
  }
  std::string bytes;
  char buffer[4096];
  // Reads until read answers 0; EINTR retries, and any other error fails without returning the
  // bytes read so far.
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count > 0) {
      bytes.append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0) {
      return bytes;
    } else if (errno != EINTR) {
      return base::fail_last_os();
    }
  }
}

namespace {

// The same where any failure counts as no file.
std::optional<std::string> read_file(const fs::path& path) {
  auto bytes = read_existing_file(path);
  // A read error and a missing file both become nullopt.
  return bytes ? std::move(*bytes) : std::nullopt;
}

// The fields of a record, given either as an object (by key, unknown keys
// ignored) or as an array holding them in table order. A shorter array leaves
// the trailing fields missing; a longer one is not the record.
class Fields {
public:
  static std::optional<Fields> of(const Json& value, std::span<const std::string_view> keys) {
    // With two keys, ["a"] and ["a", null] are records but ["a", null, 1] is not; a string or
    // number is never a record.
    if (value.is_object() || (value.is_array() && value.size() <= keys.size())) {
      return Fields(value, keys);
    }
    return std::nullopt;
  }

  // The field at `index` of the table, or null when it is not given.
  const Json* get(std::size_t index) const {
    // A trailing index beyond a short array reads as absent, just like a missing key in an object.
    if (value_.is_array()) {
      return index < value_.size() ? &value_[index] : nullptr;
    }
    const auto found = value_.find(keys_[index]);
    return found == value_.end() ? nullptr : &*found;
  }

private:
  Fields(const Json& value, std::span<const std::string_view> keys) : value_(value), keys_(keys) {}

  // Both members refer to the caller's JSON and key table; parse_record keeps both alive while the
  // Fields is used.
  const Json& value_;
  std::span<const std::string_view> keys_;
};

// Each reader answers whether the field is valid and, if so, stores it.

bool read_string(const Json* field, std::string& out) {
  // A missing field is invalid here; optional fields go through the readers below.
  if (field == nullptr || !field->is_string()) {
    return false;
  }
  out = field->get<std::string>();
  return true;
}

// Missing and null both mean none.
bool read_optional_string(const Json* field, std::optional<std::string>& out) {
  if (field == nullptr || field->is_null()) {
    out.reset();
    return true;
  }
  if (!field->is_string()) {
    return false;
  }
  out = field->get<std::string>();
  return true;
}

bool read_strings(const Json* field, std::vector<std::string>& out) {
  if (field == nullptr || !field->is_array()) {
    return false;
  }
  // Items are gathered separately and moved into `out` only when every item is a string.
  std::vector<std::string> names;
  names.reserve(field->size());
  for (const Json& item : *field) {
    if (!item.is_string()) {
      return false;
    }
    names.push_back(item.get<std::string>());
  }
  out = std::move(names);
  return true;
}

bool read_time(const Json* field, base::TimePoint& out) {
  std::string text;
  if (!read_string(field, text)) {
    return false;
  }
  // Any string that is not an RFC 3339 time makes the field invalid.
  const auto time = base::parse_rfc3339(text);
  if (!time) {
    return false;
  }
  out = *time;
  return true;
}

bool read_optional_time(const Json* field, std::optional<base::TimePoint>& out) {
  if (field == nullptr || field->is_null()) {
    out.reset();
    return true;
  }
  base::TimePoint time;
  if (!read_time(field, time)) {
    return false;
  }
  out = time;
  return true;
}

// The record's fields from `text`, or nothing when it is not strict JSON, or
// is neither an object nor a short enough array. `parse` fills the record and
// answers whether every field was valid.
template <class Record, std::size_t N, class Parse>
std::optional<Record> parse_record(std::string_view text,
                                   const std::array<std::string_view, N>& keys, Parse parse) {
  const auto value = base::parse_json(text);
  if (!value) {
    return std::nullopt;
  }
  const auto fields = Fields::of(*value, keys);
  Record record;
  // A record with any invalid field is dropped whole, along with the fields already filled.
  if (!fields || !parse(*fields, record)) {
    return std::nullopt;
  }
  return record;
}

// The same from `file`, or nothing when the file cannot be read.
template <class Record, std::size_t N, class Parse>
std::optional<Record> read_record(const fs::path& file, const std::array<std::string_view, N>& keys,
                                  Parse parse) {
  const auto text = read_file(file);
  if (!text) {
    return std::nullopt;
  }
  return parse_record<Record>(*text, keys, parse);
}

bool parse_trash_fields(const Fields& fields, TrashMeta& out) {
  // && stops at the first invalid field. The first four fields must be strings, trashedAt must
  // also be a valid time, and createdAt may be missing or null.
  return read_string(fields.get(0), out.id) && read_string(fields.get(1), out.kind) &&
         read_string(fields.get(2), out.original_path) && read_string(fields.get(3), out.title) &&
         read_time(fields.get(4), out.trashed_at) &&
         read_optional_time(fields.get(5), out.created_at);
}

// An order file's lists; both empty when the text is not a valid record.
OrderFile parse_order(std::string_view text) {
  const auto order =
      parse_record<OrderFile>(text, kOrderKeys, [](const Fields& fields, OrderFile& out) {
        // Both lists are required: {"notebooks": []} alone is invalid and so yields two empty
        // lists.
        return read_strings(fields.get(0), out.notebooks) && read_strings(fields.get(1), out.notes);
      });
  return order.value_or(OrderFile{});
}

// Appearance records; the default when the text is not a valid record.
NotebookMeta parse_notebook_meta(std::string_view text) {
  const auto meta =
      parse_record<NotebookMeta>(text, kNotebookKeys, [](const Fields& fields, NotebookMeta& out) {
        // A notebook's icon is required; a record without one falls back wholly to the default
        // NotebookMeta.
        return read_string(fields.get(0), out.icon) &&
               read_optional_string(fields.get(1), out.color_hex);
      });
  return meta.value_or(NotebookMeta{});
}

NoteMeta parse_note_meta(std::string_view text) {
  const auto meta =
      parse_record<NoteMeta>(text, kNoteKeys, [](const Fields& fields, NoteMeta& out) {
        const Json* icon = fields.get(0);
        // A note's icon may be missing, which keeps NoteMeta's default, but a present icon, null
        // included, must be a string.
        return (icon == nullptr || read_string(icon, out.icon)) &&
               read_optional_string(fields.get(1), out.color_hex);
      });
  return meta.value_or(NoteMeta{});
}

Json optional_string_json(const std::optional<std::string>& text) {
  // None is written as JSON null, which read_optional_string reads back as none.
  return text ? Json(*text) : Json(nullptr);
}

base::Status write_record(const fs::path& file, const Json& record) {
  return atomic_write(file, base::dump_pretty(record));
}

} // namespace

NotebookMeta read_meta(const fs::path& dir) {
  const auto text = read_file(dir / kNotebookFile);
  return text ? parse_notebook_meta(*text) : NotebookMeta{};
}

base::Result<NotebookMeta> read_meta_for_update(const fs::path& dir) {
  // TWE_TRY passes a read error on; a missing file still gives the default, as read_meta does.
  const auto text = TWE_TRY(read_existing_file(dir / kNotebookFile));
  return text ? parse_notebook_meta(*text) : NotebookMeta{};
}

base::Status write_meta(const fs::path& dir, const NotebookMeta& meta) {
  Json record = Json::object();
  // Always written as an object with both keys, even though reading also accepts arrays.
  record["icon"] = meta.icon;
  record["colorHex"] = optional_string_json(meta.color_hex);
  return write_record(dir / kNotebookFile, record);
}

NoteMeta read_note_meta(const fs::path& package) {
  const auto text = read_file(package / kNoteFile);
  return text ? parse_note_meta(*text) : NoteMeta{};
}

base::Result<NoteMeta> read_note_meta_for_update(const fs::path& package) {
  const auto text = TWE_TRY(read_existing_file(package / kNoteFile));
  return text ? parse_note_meta(*text) : NoteMeta{};
}

base::Status write_note_meta(const fs::path& package, const NoteMeta& meta) {
  Json record = Json::object();
  record["icon"] = meta.icon;
  record["colorHex"] = optional_string_json(meta.color_hex);
  return write_record(package / kNoteFile, record);
}

OrderFile read_order(const fs::path& dir) {
  const auto text = read_file(dir / kOrderFile);
  return text ? parse_order(*text) : OrderFile{};
}

base::Result<OrderFile> read_order_for_update(const fs::path& dir) {
  const auto text = TWE_TRY(read_existing_file(dir / kOrderFile));
  return text ? parse_order(*text) : OrderFile{};
}

base::Status write_order(const fs::path& dir, const OrderFile& order) {
  // The directory is made first, so an order can be written for a folder that does not exist yet.
  TWE_TRY(create_dir_all(dir));
  Json record = Json::object();
  record["notebooks"] = order.notebooks;
  record["notes"] = order.notes;
  return write_record(dir / kOrderFile, record);
}

std::optional<TrashMeta> read_trash_meta(const fs::path& entry) {
  return read_record<TrashMeta>(entry / kTrashFile, kTrashKeys, parse_trash_fields);
}

std::optional<TrashMeta> parse_trash_meta(std::string_view text) {
  return parse_record<TrashMeta>(text, kTrashKeys, parse_trash_fields);
}

Json trash_meta_json(const TrashMeta& meta) {
  Json record = Json::object();
  record["id"] = meta.id;
  record["kind"] = meta.kind;
  record["originalPath"] = meta.original_path;
  record["title"] = meta.title;
  // Times are written in UTC with a "Z" suffix, which parse_rfc3339 reads back on loading.
  record["trashedAt"] = base::to_rfc3339(meta.trashed_at, base::UtcSuffix::Z);
  record["createdAt"] = meta.created_at
                            ? Json(base::to_rfc3339(*meta.created_at, base::UtcSuffix::Z))
                            : Json(nullptr);
  return record;
}

base::Status write_trash_meta(const fs::path& entry, const TrashMeta& meta) {
  return write_record(entry / kTrashFile, trash_meta_json(meta));
}

void append_order_item(std::vector<std::string>& list, const std::string& name) {
  // Removing every copy first leaves exactly one entry, at the end: appending a to [a, b, a] gives
  // [b, a].
  remove_order_item(list, name);
  list.push_back(name);
}

void remove_order_item(std::vector<std::string>& list, const std::string& name) {
  // std::erase removes every equal entry, not only the first.
  std::erase(list, name);
}

void rename_order_item(std::vector<std::string>& list, const std::string& old_name,
                       const std::string& new_name) {
  // Every occurrence is renamed. If new_name is already listed, it then appears twice, and
  // sort_by_order uses the earlier position.
  std::replace(list.begin(), list.end(), old_name, new_name);
}

void sort_by_order(std::vector<fs::path>& entries, const std::vector<std::string>& list) {
  // First occurrence wins; anything unlisted sorts after every position.
  std::unordered_map<std::string_view, std::size_t> positions;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // emplace keeps the first index of a repeated name: [b, a, b] gives b → 0 and a → 1.
    positions.emplace(list[i], i);
  }
  constexpr std::size_t kUnlisted = std::numeric_limits<std::size_t>::max();

  std::vector<std::pair<std::size_t, fs::path>> keyed;
  keyed.reserve(entries.size());
  for (auto& entry : entries) {
    const fs::path name = entry.filename();
    // A name that is not valid UTF-8 is looked up as an empty key instead of by its bytes.
    const std::string_view compared =
        base::is_valid_utf8(name.native()) ? std::string_view(name.native()) : "";
    const auto found = positions.find(compared);
    keyed.emplace_back(found == positions.end() ? kUnlisted : found->second, std::move(entry));
  }
  // The stable sort keeps listing order among equal keys: with list [b] and entries a, b, c, the
  // result is b, a, c.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    entries[i] = std::move(keyed[i].second);
  }
}

} // namespace twe::library
