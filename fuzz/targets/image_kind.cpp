// Image recognition on the input: every answer is backed by the signature of
// its kind, and a refusal means no signature matched.

#include "core/library/image_kind.h"
#include "core/base/text.h"
#include "fuzz_home.h"

#include <string>

namespace {

using namespace std::string_view_literals;

// Whether `bytes` start with the fixed signature of `kind`; WEBP also needs its marker at offset
// 8, and SVG counts when the text is valid UTF-8 and contains "<svg" anywhere.
bool has_signature(std::string_view bytes, const std::string& kind) {
  if (kind == "png") {
    return bytes.starts_with("\x89PNG\r\n\x1a\n"sv);
  }
  if (kind == "jpg") {
    return bytes.starts_with("\xff\xd8\xff"sv);
  }
  if (kind == "gif") {
    return bytes.starts_with("GIF87a"sv) || bytes.starts_with("GIF89a"sv);
  }
  if (kind == "webp") {
    return bytes.size() >= 12 && bytes.starts_with("RIFF"sv) && bytes.substr(8, 4) == "WEBP"sv;
  }
  if (kind == "bmp") {
    return bytes.starts_with("BM"sv);
  }
  if (kind == "svg") {
    return twe::base::is_valid_utf8(bytes) && bytes.find("<svg"sv) != std::string_view::npos;
  }
  // An unlisted kind has no signature, so returning it fails the run.
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = twe::fuzz::text_of(data, size);
  const auto kind = twe::library::image_extension(bytes);
  if (kind) {
    twe::fuzz::require(has_signature(bytes, *kind), "the kind's signature is present");
    return 0;
  }
  // Only the binary kinds are checked on a refusal; a refused input may still be UTF-8 with "<svg"
  // in it.
  for (const char* binary : {"png", "jpg", "gif", "webp", "bmp"}) {
    twe::fuzz::require(!has_signature(bytes, binary), "a refused input has no binary signature");
  }
  return 0;
}
