#include "core/embed/assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace twe::embed {

std::string content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> types{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
      {".map", "application/json"},
      {".webp", "image/webp"},
  }};
  for (const auto &[extension, type] : types)
    if (path.ends_with(extension))
      return std::string(type);
  return "application/octet-stream";
}

std::optional<Asset> find_asset(std::string_view path) {
  if (auto cut = path.find_first_of("?#"); cut != std::string_view::npos)
    path = path.substr(0, cut);
  if (path.empty() || path == "/")
    path = "/index.html";
  const EmbeddedFile *begin = kEmbeddedFiles;
  const EmbeddedFile *end = kEmbeddedFiles + kEmbeddedFileCount;
  // The generator writes the files sorted by path.
  const EmbeddedFile *file = std::lower_bound(
      begin, end, path, [](const EmbeddedFile &f, std::string_view p) { return f.path < p; });
  if (file == end || std::string_view(file->path) != path)
    return std::nullopt;

  Asset asset{content_type_for(path), std::string(file->size, '\0')};
  size_t size = file->size;
  if (BrotliDecoderDecompress(file->packed_size, reinterpret_cast<const uint8_t *>(file->packed),
                              &size, reinterpret_cast<uint8_t *>(asset.bytes.data())) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      size != file->size)
    return std::nullopt;
  return asset;
}

} // namespace twe::embed
