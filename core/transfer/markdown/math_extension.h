#pragma once

#include <cmark-gfm-extension_api.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace twe::transfer {

// The end (one past the closing dollar) of the formula that starts with the
// "$" at `at` in `text`, if one does. "$$" opens display mathematics, which may
// be empty; a single "$" opens inline mathematics, which may neither be empty
// nor start or end with white space. Neither may hold an unescaped "$" outside
// balanced braces; a backslash escapes the next byte.
std::optional<std::size_t> match_formula(std::string_view text, std::size_t at);

// One formula met while parsing: the node made for it, its block, the
// parser's line counter when it started, and its byte range in the block's
// content. The parser may free the node again (inside a footnote reference),
// and a later node may then reuse its address; the later span is the one
// that counts.
struct MathSpan {
  cmark_node* node;
  cmark_node* block;
  int line;
  std::size_t begin;
  std::size_t end;
};

// An inline syntax extension that makes every formula one node whose content
// is not parsed, found left to right like a code span; in a table cell, which
// takes no such node, one literal text node. It records the spans of the
// formula nodes in the order it found them. One object serves one parse.
class MathExtension {
public:
  // `memory` must be that of the parser it is attached to: a parser only
  // adopts nodes made with its own allocator.
  explicit MathExtension(cmark_mem* memory);
  ~MathExtension();
  MathExtension(const MathExtension&) = delete;
  MathExtension& operator=(const MathExtension&) = delete;

  cmark_syntax_extension* extension() const { return extension_; }
  const std::vector<MathSpan>& spans() const;

  static bool is_formula(cmark_node* node);

  // What the parser's callbacks see; defined where they are.
  struct State;

private:
  cmark_syntax_extension* extension_;
};

} // namespace twe::transfer
