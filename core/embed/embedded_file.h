#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace twe::embed {

// One file compressed with Brotli at build time into a generated source.
struct EmbeddedFile {
  const char* path; // "/index.html", "/assets/index-….js"
  std::size_t size; // uncompressed size, which the one-shot decoder needs
  std::size_t packed_size;
  const char* packed;
};

// The file at `path` in a table that the generator wrote sorted by path, or
// null when there is none.
const EmbeddedFile* find_file(std::span<const EmbeddedFile> files, std::string_view path);

// The file's bytes, decompressed; none when the packed data is damaged.
std::optional<std::string> unpack(const EmbeddedFile& file);

} // namespace twe::embed
