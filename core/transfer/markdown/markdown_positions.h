#pragma once

#include "core/transfer/markdown/math_extension.h"

#include <cmark-gfm.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace twe::transfer {

// A half-open byte range of a text.
struct ByteRange {
  std::size_t begin;
  std::size_t end;

  bool operator==(const ByteRange&) const = default;
};

// The lines of a text as the parser counts them, each ended by "\n", "\r\n"
// or "\r". Lines are numbered from 1.
class SourceLines {
public:
  explicit SourceLines(std::string_view text);

  std::string_view text() const { return text_; }
  bool has(int line) const { return line >= 1 && static_cast<std::size_t>(line) <= starts_.size(); }
  std::size_t begin(int line) const { return starts_[line - 1]; }
  // Where the line's ending starts.
  std::size_t end(int line) const { return ends_[line - 1]; }
  std::string_view line(int line) const {
    return text_.substr(begin(line), end(line) - begin(line));
  }

private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
  std::vector<std::size_t> ends_;
};

struct LocatedImage {
  cmark_node* node;
  // From the "!" to the closing ")" or "]"; nothing when the parser's
  // positions could not be traced back to the text with certainty.
  std::optional<ByteRange> range;
};

struct BlockImages {
  // The text lines of the block's first and last line of content.
  int first_line;
  int last_line;
  std::vector<LocatedImage> images;
};

// The images inside one block whose inlines the parser has read (paragraph,
// heading or table cell), in document order, with their byte ranges in the
// parsed text. The parser's positions are exact only on a block's first
// line; this re-derives the prefixes it dropped from later lines (container
// markers, indentation, the backslash of "\|" in table cells) by matching the
// block's content against the text, follows the parser's line counter through
// constructs that hide line breaks from it (link destinations, hard breaks
// written with a backslash, and formulas, which `math` lists for this block),
// and accepts a range only when it starts with "![" and ends with ")" or "]".
BlockImages locate_images(cmark_node* block, const SourceLines& lines,
                          std::span<const MathSpan> math);

} // namespace twe::transfer
