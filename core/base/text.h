#pragma once

#include <string>
#include <string_view>

namespace twe::base {

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` as UTF-8 text: every maximal ill-formed subpart becomes one U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The Unicode White_Space property.
bool is_white_space(char32_t code_point);

// `text` without white space at either end. Ill-formed bytes count as text.
std::string_view trim_white_space(std::string_view text);

} // namespace twe::base
