#pragma once

#include <string>
#include <string_view>

namespace twe::base {

// A random version-4 UUID in its 36-character lower-case hyphenated form.
std::string new_uuid();

// Whether `text` is a UUID in one of the four usual text forms, hexadecimal
// digits in either case: 32 digits; 8-4-4-4-12 digits joined by "-"; the
// hyphenated form in "{" and "}"; the hyphenated form after "urn:uuid:".
bool is_uuid_text(std::string_view text);

} // namespace twe::base
