/*
 * Looks up and decompresses files embedded at build time. find_file binary-searches a table sorted
 * by path, and unpack decodes one entry in a single Brotli call into a buffer of its recorded
 * size.
 */
#include "core/embed/embedded_file.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>

namespace twe::embed {

const EmbeddedFile* find_file(std::span<const EmbeddedFile> files, std::string_view path) {
  // lower_bound needs the table sorted by byte-wise path order. The equality test below turns the
  // nearest entry into an exact match or null.
  const auto file = std::lower_bound(
      files.begin(), files.end(), path,
      [](const EmbeddedFile& f, std::string_view p) { return std::string_view(f.path) < p; });
  if (file == files.end() || std::string_view(file->path) != path) {
    return nullptr;
  }
  return &*file;
}

std::optional<std::string> unpack(const EmbeddedFile& file) {
  std::string bytes(file.size, '\0');
  std::size_t size = file.size;
  // Success needs both a successful decode and exactly file.size bytes out. Output longer than the
  // buffer makes the decode fail; shorter output fails the size test.
  if (BrotliDecoderDecompress(file.packed_size, reinterpret_cast<const std::uint8_t*>(file.packed),
                              &size, reinterpret_cast<std::uint8_t*>(bytes.data())) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      size != file.size) {
    return std::nullopt;
  }
  return bytes;
}

} // namespace twe::embed
