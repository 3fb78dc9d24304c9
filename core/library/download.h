#pragma once

#include "core/base/error.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace twe::library {

inline constexpr std::chrono::milliseconds kDownloadTimeLimit{20000};

// The body of an HTTP or HTTPS GET for `address`, cut after `max_bytes` bytes
// so that an oversized body can be told from one that fits. The whole
// exchange, redirects included, must end within `time_limit`. A failed
// request or an error status is "图片下载失败: " + the client's error text.
base::Result<std::string> download(const std::string& address, std::size_t max_bytes,
                                   std::chrono::milliseconds time_limit = kDownloadTimeLimit);

} // namespace twe::library
