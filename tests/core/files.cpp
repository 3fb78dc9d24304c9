/*
 * Gives the tests byte-exact file helpers: reading and writing whole files, listing one directory,
 * and turning a directory tree into a map from relative path to content. tree_of labels each kind
 * of entry, so two maps compare equal only when bytes, links and structure all match.
 * library_snapshot builds on tree_of and drops the lock file, so a before-and-after comparison
 * ignores that file.
 */
#include "tests/core/files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace twe::test {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The istreambuf_iterator takes every byte unchanged, newlines included; a stream that failed to
  // open yields an empty string, not an error.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& path, std::string_view bytes) {
  // Creating the parents first lets a test write a deep path such as "sub/deeper/c.md" in one
  // call.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // An ofstream that failed to open stays failed through the write, so this one check also reports
  // a path that could not be opened.
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

std::vector<std::string> entry_names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no fixed order, so sorting makes results comparable between runs.
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> tree_of(const fs::path& base, std::uintmax_t largest_read) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(base)) {
    const std::string key = entry.path().lexically_relative(base).string();
    // Links are checked first because is_directory follows them: a link to a folder would
    // otherwise read as "<dir>".
    if (entry.is_symlink()) {
      entries[key] = "<link>" + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[key] = "<dir>";
    } else if (entry.is_regular_file() && entry.file_size() > largest_read) {
      entries[key] = "<" + std::to_string(entry.file_size()) + " bytes>";
    } else if (entry.is_regular_file()) {
      entries[key] = read_bytes(entry.path());
    } else {
      entries[key] = "<special>"; // reading a FIFO would wait forever
    }
  }
  return entries;
}

std::map<std::string, std::string> library_snapshot(const fs::path& app_support,
                                                    std::uintmax_t largest_read) {
  auto entries = tree_of(app_support, largest_read);
  // The lock file appears with the first locked command.
  entries.erase(".twe-lock");
  return entries;
}

} // namespace twe::test
