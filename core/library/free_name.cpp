/*
 * Finds an entry name not yet taken in a directory by trying "name", "name 2", "name 3" and so on
 * in turn.
 */
#include "core/library/free_name.h"

#include <system_error>

namespace twe::library {

namespace fs = std::filesystem;

std::string name_candidate(std::string_view name, std::size_t n) {
  std::string candidate(name);
  if (n > 1) {
    candidate += ' ';
    candidate += std::to_string(n);
  }
  return candidate;
}

std::string free_name(const fs::path& dir, std::string_view name) {
  for (std::size_t n = 1;; ++n) {
    std::string candidate = name_candidate(name, n);
    std::error_code error;
    // When the check fails with an error, exists answers false, so an unreadable path counts as
    // free.
    if (!fs::exists(dir / candidate, error)) {
      return candidate;
    }
  }
}

} // namespace twe::library
