/*
 * Answers window queries from the open event streams.
 */
#include "core/shell/browser/browser_platform.h"

#include <algorithm>

namespace twe::shell::browser {

// Never false: a window with an open stream counts as visible, and one without is unknown.
std::optional<bool> BrowserPlatform::is_window_visible(const std::string& label) {
  const auto labels = streams_.labels();
  if (std::find(labels.begin(), labels.end(), label) == labels.end())
    return std::nullopt;
  return true;
}

base::Status BrowserPlatform::destroy_window(const std::string& label) {
  if (!streams_.close(label))
    return base::fail("window `" + label + "` is already closed");
  return {};
}

} // namespace twe::shell::browser
