#pragma once

#include "core/base/error.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace twe::library {

// The most bytes a stored image may hold: 20 MiB.
inline constexpr std::size_t kMaxImageBytes = 20971520;

inline constexpr const char* kImageTooLarge = "图片不能超过 20MB";

// The file extension for the image kind the bytes hold, recognised from the
// content alone (PNG, JPEG, GIF, WebP, BMP, SVG, tested in that order);
// "不是支持的图片文件" for anything else.
base::Result<std::string> image_extension(std::string_view bytes);

} // namespace twe::library
