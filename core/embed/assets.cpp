/*
 * Serves the embedded interface files by request path. find_asset strips a query or fragment, maps
 * the root to index.html, looks the path up in the sorted table and decompresses the file. The
 * bytes are paired with a content type chosen by the path's extension.
 */
#include "core/embed/assets.h"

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
  // Matching is by exact suffix, so "/A.JS" in upper case falls through to the octet-stream
  // default.
  for (const auto& [extension, type] : types)
    if (path.ends_with(extension))
      return std::string(type);
  return "application/octet-stream";
}

std::optional<Asset> find_asset(std::string_view path) {
  // "/app.js?v=2" becomes "/app.js" before both the lookup and the content-type choice.
  if (auto cut = path.find_first_of("?#"); cut != std::string_view::npos)
    path = path.substr(0, cut);
  if (path.empty() || path == "/")
    path = "/index.html";
  const EmbeddedFile* file = find_file({kEmbeddedFiles, kEmbeddedFileCount}, path);
  if (file == nullptr)
    return std::nullopt;
  auto bytes = unpack(*file);
  // Damaged packed data is answered like a missing file.
  if (!bytes)
    return std::nullopt;
  return Asset{content_type_for(path), std::move(*bytes)};
}

} // namespace twe::embed
