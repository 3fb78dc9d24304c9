#pragma once

#include "core/embed/embedded_file.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace twe::embed {

// The files of the built interface.
extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

struct Asset {
  std::string content_type;
  std::string bytes;
};

// The file at `path` of the interface, decompressed; "/" and "" give index.html.
// A query or fragment in `path` is ignored.
std::optional<Asset> find_asset(std::string_view path);

std::string content_type_for(std::string_view path);

} // namespace twe::embed
