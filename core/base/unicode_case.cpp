#include "core/base/unicode_case.h"

#include <unicode/ucasemap.h>

#include <climits>
#include <stdexcept>

namespace twe::base {
namespace {

// Lower-casing only reads the map, so one map serves every thread.
const UCaseMap* root_case_map() {
  static const UCaseMap* const map = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* opened = ucasemap_open("", 0, &status);
    if (U_FAILURE(status)) {
      throw std::runtime_error(std::string("ucasemap_open: ") + u_errorName(status));
    }
    return opened;
  }();
  return map;
}

} // namespace

void to_lower(std::string_view text, std::string& out) {
  if (text.size() > INT_MAX) {
    throw std::length_error("text too long to lower-case");
  }
  // The lower case is rarely longer than the text; ICU reports the size it
  // needs when it is, and the second call then fits.
  out.resize(text.size() + 16);
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucasemap_utf8ToLower(root_case_map(), out.data(), static_cast<int32_t>(out.size()),
                             text.data(), static_cast<int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<std::size_t>(length));
      continue;
    }
    if (U_FAILURE(status)) {
      throw std::runtime_error(std::string("ucasemap_utf8ToLower: ") + u_errorName(status));
    }
    out.resize(static_cast<std::size_t>(length));
    return;
  }
}

std::string to_lower(std::string_view text) {
  std::string lowered;
  to_lower(text, lowered);
  return lowered;
}

} // namespace twe::base
