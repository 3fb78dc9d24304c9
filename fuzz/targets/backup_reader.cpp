// The streaming backup reader on a file holding the input, checked against
// the whole-file reading that its outcome must equal: the strict JSON reader
// and the backup's shape applied to the parsed value.

#include "core/transfer/backup/backup_reader.h"
#include "core/base/json.h"
#include "core/transfer/backup/backup_entries.h"
#include "fuzz_home.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using twe::base::Json;
using twe::base::LibraryError;
using twe::fuzz::require;
using twe::transfer::BackupEntry;

// The handler declines further entries after one whose path starts with this.
constexpr char kDeclined = '!';

// What the whole-file reading makes of a parsed backup; the fuzz entry compares the streaming
// reader's outcome and handed entries against it.
struct Shape {
  bool valid = false; // every field of the right type, no key missing
  bool supported = false;
  // The entries, as far as they are well-formed.
  std::vector<BackupEntry> entries;
};

// Reads an optional string field: a missing key or a JSON null counts as absent, a string sets
// `has` and `text`, and any other type returns false, which shape_of treats as a wrong shape.
bool optional_text(const Json& entry, const char* key, bool& has, std::string& text) {
  const auto found = entry.find(key);
  has = found != entry.end() && !found->is_null();
  if (has && !found->is_string()) {
    return false;
  }
  if (has) {
    text = found->get<std::string>();
  }
  return true;
}

// Entries are checked before format and version, so shape.entries keeps every well-formed entry
// ahead of the first bad one even when the header is wrong.
Shape shape_of(const Json& backup) {
  Shape shape;
  if (!backup.is_object()) {
    return shape;
  }
  const auto format = backup.find("format");
  const auto version = backup.find("version");
  const auto entries = backup.find("entries");
  if (entries == backup.end() || !entries->is_array()) {
    return shape;
  }
  for (const Json& item : *entries) {
    const auto path = item.is_object() ? item.find("path") : item.end();
    if (!item.is_object() || path == item.end() || !path->is_string()) {
      return shape;
    }
    BackupEntry entry;
    entry.path = path->get<std::string>();
    if (!optional_text(item, "data", entry.has_data, entry.data) ||
        !optional_text(item, "sha256", entry.has_sha256, entry.sha256)) {
      return shape;
    }
    shape.entries.push_back(std::move(entry));
  }
  // "-0" is read as a signed zero.
  const bool version_ok =
      version != backup.end() &&
      ((version->is_number_unsigned() &&
        version->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) ||
       (version->is_number_integer() && version->get<std::int64_t>() == 0));
  // A version passes as an unsigned value within 32 bits or as a signed zero: 7 and -0 pass, while
  // -1 and 1.5 fail.
  if (format == backup.end() || !format->is_string() || !version_ok) {
    return shape;
  }
  shape.valid = true;
  shape.supported = format->get<std::string>() == twe::transfer::backup_format &&
                    version->get<std::uint64_t>() == twe::transfer::backup_version &&
                    shape.entries.size() <= twe::transfer::max_backup_entries;
  return shape;
}

// Whether a wrong "format" or "version" comes before "entries" in the text.
bool known_unsupported_first(const Json& backup) {
  // Stops at the first "entries" key, mismatching "format" or mismatching "version"; every other
  // key is passed over.
  for (const auto& [key, value] : backup.items()) {
    if (key == "entries") {
      return false;
    }
    if ((key == "format" && value != std::string(twe::transfer::backup_format)) ||
        (key == "version" && value != twe::transfer::backup_version)) {
      return true;
    }
  }
  return false;
}

// Data and digest are compared only when present, so an absent field's leftover text plays no
// part.
bool same_entry(const BackupEntry& a, const BackupEntry& b) {
  return a.path == b.path && a.has_data == b.has_data && (!a.has_data || a.data == b.data) &&
         a.has_sha256 == b.has_sha256 && (!a.has_sha256 || a.sha256 == b.sha256);
}

bool is_json_error(const twe::base::Status& status) {
  return !status && status.error().kind() == LibraryError::Kind::Json;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file = twe::fuzz::scratch() / "backup.json";
  const std::string_view text = twe::fuzz::text_of(data, size);
  twe::fuzz::write_file(file, text);

  std::vector<BackupEntry> handed;
  bool declined = false;
  // Records each entry, declines after one whose path starts with kDeclined, and fails the run if
  // called again after declining.
  const auto read = twe::transfer::read_backup(file, [&](BackupEntry& entry) {
    require(!declined, "no entry is handed after the handler declined");
    handed.push_back(entry);
    declined = !entry.path.empty() && entry.path.front() == kDeclined;
    return !declined;
  });

  // The reference reading of the same text; its outcome decides which expectations below apply.
  const auto parsed = twe::base::parse_json(text);
  if (!parsed) {
    require(is_json_error(read), "text that is not strict JSON fails with a JSON error");
    // Without an earlier fault of the backup's shape, both readers stop at the
    // same place with the same message.
    const std::string& message = read.error().text();
    const bool repeated = message.starts_with("parse error at ") &&
                          message.find(": duplicate key ") != std::string::npos;
    // Messages of any other form are left unchecked; only the JSON error kind is required of them.
    if (message.starts_with("[json.exception") || repeated) {
      require(message == parsed.error().text(), "the streaming reader reports the same JSON fault",
              message + " | " + parsed.error().text());
    }
    return 0;
  }
  const Shape shape = shape_of(*parsed);
  // Handed entries must be a prefix of the well-formed entries, even when the backup is then
  // refused.
  require(handed.size() <= shape.entries.size(), "no more entries handed than the file has");
  for (std::size_t i = 0; i < handed.size(); ++i) {
    require(same_entry(handed[i], shape.entries[i]), "entries are handed as written, in order");
  }
  if (!shape.valid) {
    require(is_json_error(read), "a value of the wrong shape fails with a JSON error");
    return 0;
  }
  if (!shape.supported) {
    require(!read && read.error().text() == "不支持的备份格式", "an unsupported backup is refused");
    // Entries may already have been handed when the wrong header comes after "entries"; handing is
    // forbidden only when it comes first.
    require(handed.empty() || !known_unsupported_first(*parsed),
            "no entry is handed once the backup is known to be unsupported");
    return 0;
  }
  // Declining does not make the read fail; it only stops the handing.
  require(read.has_value(), "a valid backup is read, whatever the handler answers");
  // All entries, or up to and including the first whose path starts with kDeclined: paths "a",
  // "!b", "c" give 2.
  std::size_t wanted = shape.entries.size();
  for (std::size_t i = 0; i < shape.entries.size(); ++i) {
    if (!shape.entries[i].path.empty() && shape.entries[i].path.front() == kDeclined) {
      wanted = i + 1;
      break;
    }
  }
  require(handed.size() == wanted, "entries are handed until the handler declines");
  return 0;
}
