#pragma once

#include <string>
#include <string_view>

namespace twe::base {

// `text` in lower case by the full Unicode mapping without language rules
// (ICU's root locale): a character may become several (U+0130 becomes "i" and
// U+0307), and a capital sigma at the end of a word becomes a final sigma.
// `text` must be well-formed UTF-8. The second form reuses `out`'s storage.
std::string to_lower(std::string_view text);
void to_lower(std::string_view text, std::string& out);

} // namespace twe::base
