#pragma once

#include "core/base/error.h"

#include <string>
#include <string_view>

namespace twe::library {

// The bytes of an inline image address "data:image/…;base64," + Base64 text
// (standard alphabet, padded, at most 27,962,030 characters). "图片数据无效"
// without a comma or for text that is not strict Base64; "图片格式无效或超过 20MB"
// when the header is not that of a Base64 image or the text is too long.
// Whether the bytes are an image is the caller's test.
base::Result<std::string> decode_data_address(std::string_view address);

} // namespace twe::library
