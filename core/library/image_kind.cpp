/*
 * Tells an image's kind from its leading bytes and answers the matching file extension.
 */
#include "core/library/image_kind.h"

#include "core/base/text.h"

namespace twe::library {
namespace {

using namespace std::string_view_literals;

bool is_svg(std::string_view bytes) {
  if (!base::is_valid_utf8(bytes)) {
    return false;
  }
  const std::string_view text = base::trim_white_space(bytes);
  // Blanks are trimmed first; the text must open with "<svg", or with an XML declaration followed
  // somewhere by "<svg".
  return text.starts_with("<svg") ||
         (text.starts_with("<?xml") && text.find("<svg") != std::string_view::npos);
}

} // namespace

base::Result<std::string> image_extension(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n"sv)) {
    return "png";
  }
  if (bytes.starts_with("\xff\xd8\xff"sv)) {
    return "jpg";
  }
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) {
    return "gif";
  }
  // The size test keeps substr(8, 4) inside the bytes; a WebP file is "RIFF", four size bytes,
  // then "WEBP".
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") {
    return "webp";
  }
  if (bytes.starts_with("BM")) {
    return "bmp";
  }
  // The text test runs only after every binary signature has failed.
  if (is_svg(bytes)) {
    return "svg";
  }
  return base::fail("不是支持的图片文件");
}

} // namespace twe::library
