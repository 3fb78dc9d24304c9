#pragma once

#include "core/transfer/markdown/markdown_positions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twe::transfer {

// An image element of a Markdown text.
struct ImageReference {
  // The destination as the parser gives it: backslash escapes and entities
  // resolved, percent escapes kept, angle brackets removed.
  std::string destination;
  // The whole element, from the "!" to the closing ")" or "]"; nothing when
  // its position could not be established with certainty.
  std::optional<ByteRange> range;
};

// The image elements of `markdown` in document order, as a CommonMark parser
// with tables, footnotes, strikethrough, heading attributes, metadata blocks
// ("---" … "---" or "...", "+++" … "+++") and inline and display mathematics
// reports them: image syntax inside code, raw HTML, formulas, metadata blocks
// and heading attribute blocks does not count, reference-style images do.
// A text without "![" has none and is not parsed.
std::vector<ImageReference> find_image_references(std::string_view markdown);

// The same, always parsing the text.
std::vector<ImageReference> parse_image_references(std::string_view markdown);

} // namespace twe::transfer
