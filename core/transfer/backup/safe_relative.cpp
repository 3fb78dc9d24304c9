#include "core/transfer/backup/safe_relative.h"

#include "core/base/messages.h"

#include <algorithm>

namespace twe::transfer {

base::Result<std::string_view> safe_relative(std::string_view text) {
  // A NUL cannot be part of a file name; letting it through would cut the path short.
  if (text.empty() || text.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
    return base::fail(base::kUnsafeRelativePath);
  }
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string_view segment = text.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") {
      return base::fail(base::kUnsafeRelativePath);
    }
    if (end == text.size()) {
      return text;
    }
    start = end + 1;
  }
}

} // namespace twe::transfer
