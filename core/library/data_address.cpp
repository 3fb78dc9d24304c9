#include "core/library/data_address.h"

#include "core/base/base64.h"

#include <cstddef>

namespace twe::library {
namespace {

constexpr const char* kInvalidData = "图片数据无效";
// The Base64 length of 20 MiB plus a little slack; the decoded size is checked later.
constexpr std::size_t kMaxBase64Length = 27962030;

} // namespace

base::Result<std::string> decode_data_address(std::string_view address) {
  const std::size_t comma = address.find(',');
  if (comma == std::string_view::npos) {
    return base::fail(kInvalidData);
  }
  const std::string_view header = address.substr(0, comma);
  const std::string_view text = address.substr(comma + 1);
  if (!header.starts_with("data:image/") || !header.ends_with(";base64") ||
      text.size() > kMaxBase64Length) {
    return base::fail("图片格式无效或超过 20MB");
  }
  std::string bytes;
  if (!base::decode_base64(text, bytes)) {
    return base::fail(kInvalidData);
  }
  return bytes;
}

} // namespace twe::library
