/*
 * Lists, reads and restores the saved versions in a note package's "versions" directory.
 * list_note_versions walks the version file names newest first and turns each file into an entry.
 * An entry holds an id without its ".md" suffix, the local modification time, the size and a short
 * preview of its first non-blank line. read_note_version turns an id back into a file in that
 * directory. restore_note_version hands that text to write_note, which first keeps the replaced
 * text as a version of its own.
 */
#include "core/library/note_versions.h"

#include "core/base/text.h"
#include "core/base/time_format.h"
#include "core/base/try.h"
#include "core/library/note_content.h"
#include "core/library/note_package.h"
#include "core/library/paths.h"
#include "core/library/text_file.h"
#include "core/library/version_files.h"

#include <sys/stat.h>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPreviewLength = 80;
constexpr const char* kEmptyPreview = "(空)";

std::string_view without_md_suffixes(std::string_view name) {
  // Strips repeated suffixes: "v.md.md" gives "v".
  while (name.ends_with(".md")) {
    name.remove_suffix(3);
  }
  return name;
}

// The first `count` Unicode scalar values of valid UTF-8 `text`.
std::string_view first_scalars(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Counts only bytes that are not UTF-8 continuation bytes (10xxxxxx). For "héllo" with count
    // 2, the third lead byte is at index 3, giving "hé".
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == count) {
      return text.substr(0, at);
    }
  }
  return text;
}

// The first line that is not blank, trimmed and cut short; "(空)" when there
// is none or the file is not readable text.
std::string preview_of(const fs::path& file) {
  // A missing or non-UTF-8 file gives "(空)" rather than an error.
  const auto text = read_utf8_file(file);
  if (!text) {
    return kEmptyPreview;
  }
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = base::trim_white_space(rest.substr(0, end));
    if (!line.empty()) {
      return std::string(first_scalars(line, kPreviewLength));
    }
    // A final line with no newline ends the scan.
    if (end == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(end + 1);
  }
  return kEmptyPreview;
}

} // namespace

base::Result<std::vector<NoteVersionInfo>> list_note_versions(std::string_view path) {
  auto package = TWE_TRY(notebook_path(path));
  TWE_TRY(ensure_note_package(package));
  const fs::path versions = package / "versions";
  auto names = TWE_TRY(list_version_files(versions));
  std::vector<NoteVersionInfo> infos;
  infos.reserve(names.size());
  // Reversed, since the last listed name is treated as the newest, so entries come out newest
  // first.
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    const fs::path file = versions / *name;
    struct stat status;
    // One file whose status cannot be read fails the whole listing.
    if (::stat(file.c_str(), &status) != 0) {
      return base::fail_last_os();
    }
    // The id is made lossy UTF-8 because a file name need not be valid UTF-8.
    infos.push_back({base::utf8_lossy(without_md_suffixes(*name)),
                     base::format_local_time(modification_time(status), "%Y-%m-%d %H:%M:%S"),
                     static_cast<std::uint64_t>(status.st_size), preview_of(file)});
  }
  return infos;
}

base::Result<std::string> read_note_version(std::string_view path, std::string_view version_id) {
  auto package = TWE_TRY(notebook_path(path));
  // Trims the id and strips ".md" so that "v" and "v.md" name the same file. An id that is empty,
  // or holds "/", "\" or "..", is refused, so the path below is a direct entry of "versions".
  const std::string_view id = without_md_suffixes(base::trim_white_space(version_id));
  if (id.empty() || id.find_first_of("/\\") != std::string_view::npos ||
      id.find("..") != std::string_view::npos) {
    return base::fail("无效的版本 id");
  }
  const fs::path file = package / "versions" / (std::string(id) + ".md");
  struct stat status;
  // A directory or other non-regular entry counts as no version.
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return base::fail("版本不存在");
  }
  return read_utf8_file(file);
}

base::Result<std::string> restore_note_version(std::string_view path, std::string_view version_id) {
  auto text = TWE_TRY(read_note_version(path, version_id));
  // write_note keeps the current text as a version first, so a restore can itself be undone.
  TWE_TRY(write_note(path, text));
  return text;
}

} // namespace twe::library
