#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace twe::test {

// The file's bytes; empty when it cannot be read.
std::string read_bytes(const std::filesystem::path& path);
// Creates or replaces the file, and any missing parent directories.
void write_bytes(const std::filesystem::path& path, std::string_view bytes);

// The names of the entries of `directory`, sorted.
std::vector<std::string> entry_names(const std::filesystem::path& directory);

// Every entry below `base` by its relative path: a file's exact bytes (only
// its size, "<N bytes>", when it is larger than `largest_read`), "<dir>" for a
// directory, "<link>" + target for a symbolic link and "<special>" for
// anything else.
std::map<std::string, std::string> tree_of(const std::filesystem::path& base,
                                           std::uintmax_t largest_read = UINTMAX_MAX);

// tree_of an application-support directory without the storage lock's file,
// which is not part of the library: a failed call must leave this unchanged.
std::map<std::string, std::string> library_snapshot(const std::filesystem::path& app_support,
                                                    std::uintmax_t largest_read = UINTMAX_MAX);

} // namespace twe::test
