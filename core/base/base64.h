#pragma once

#include <string>
#include <string_view>

namespace twe::base {

// Appends the standard Base64 form of `bytes` (RFC 4648 alphabet, "=" padding,
// no line breaks) to `out`.
void append_base64(std::string& out, std::string_view bytes);

// Decodes standard padded Base64 strictly into `out`, replacing its content
// and keeping its capacity. Refuses, answering false, anything but whole
// quanta of the alphabet with "=" only as the last one or two characters and
// zero bits after the last byte. `out` is unspecified after a refusal.
bool decode_base64(std::string_view text, std::string& out);

} // namespace twe::base
