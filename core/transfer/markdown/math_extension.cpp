#include "core/transfer/markdown/math_extension.h"

#include <cmark-gfm.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace twe::transfer {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The first "$" from `from` that is outside braces, or nothing when the text
// ends first or a "}" closes a brace that was never opened.
std::optional<std::size_t> closing_dollar(std::string_view text, std::size_t from) {
  std::size_t depth = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    switch (text[i]) {
    case '\\':
      ++i;
      break;
    case '{':
      ++depth;
      break;
    case '}':
      if (depth == 0) {
        return std::nullopt;
      }
      --depth;
      break;
    case '$':
      if (depth == 0) {
        return i;
      }
      break;
    default:
      break;
    }
  }
  return std::nullopt;
}

cmark_node_type formula_type() {
  static const cmark_node_type type = cmark_syntax_extension_add_node(1);
  return type;
}

} // namespace

std::optional<std::size_t> match_formula(std::string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != '$') {
    return std::nullopt;
  }
  if (at + 1 < text.size() && text[at + 1] == '$') {
    const auto close = closing_dollar(text, at + 2);
    if (close && *close + 1 < text.size() && text[*close + 1] == '$') {
      return *close + 2;
    }
  }
  const std::size_t begin = at + 1;
  const auto close = closing_dollar(text, begin);
  if (!close || *close == begin || is_space(text[begin]) || is_space(text[*close - 1])) {
    return std::nullopt;
  }
  return *close + 1;
}

struct MathExtension::State {
  cmark_mem* memory;
  std::vector<MathSpan> spans;
  // The block whose inlines are being parsed and its content as the inline
  // parser sees it: without trailing white space.
  cmark_node* block = nullptr;
  std::string_view content;
};

namespace {

// Whether `parent` may hold a formula node: table cells refuse inline types
// that they do not know. The parser appends the node itself.
bool takes_formula(cmark_node* parent, cmark_node* formula) {
  if (!cmark_node_append_child(parent, formula)) {
    return false;
  }
  cmark_node_unlink(formula);
  return true;
}

// The parser offers every character that it does not handle itself.
cmark_node* match_inline(cmark_syntax_extension* self, cmark_parser*, cmark_node* parent,
                         unsigned char character, cmark_inline_parser* inline_parser) {
  if (character != '$') {
    return nullptr;
  }
  auto& state = *static_cast<MathExtension::State*>(cmark_syntax_extension_get_private(self));
  if (state.block != parent) {
    const char* content = cmark_node_get_string_content(parent);
    std::string_view view(content, std::strlen(content));
    while (!view.empty() && is_space(view.back())) {
      view.remove_suffix(1);
    }
    state.block = parent;
    state.content = view;
  }
  const auto at = static_cast<std::size_t>(cmark_inline_parser_get_offset(inline_parser));
  const auto end = match_formula(state.content, at);
  if (!end) {
    return nullptr;
  }
  cmark_mem* mem = state.memory;
  cmark_node* node = cmark_node_new_with_mem(formula_type(), mem);
  if (takes_formula(parent, node)) {
    state.spans.push_back({node, parent, cmark_inline_parser_get_line(inline_parser), at, *end});
  } else {
    // The parser would drop the refused node without freeing it. As literal
    // text the formula still keeps the syntax inside it from being read.
    cmark_node_free(node);
    node = cmark_node_new_with_mem(CMARK_NODE_TEXT, mem);
    cmark_node_set_literal(node, std::string(state.content.substr(at, *end - at)).c_str());
  }
  cmark_inline_parser_set_offset(inline_parser, static_cast<int>(*end));
  return node;
}

void free_state(cmark_mem*, void* state) {
  delete static_cast<MathExtension::State*>(state);
}

} // namespace

MathExtension::MathExtension(cmark_mem* memory)
    : extension_(cmark_syntax_extension_new("twe-math")) {
  cmark_mem* mem = cmark_get_default_mem_allocator();
  cmark_syntax_extension_set_match_inline_func(extension_, match_inline);
  cmark_syntax_extension_set_special_inline_chars(
      extension_, cmark_llist_append(mem, nullptr, reinterpret_cast<void*>(std::uintptr_t{'$'})));
  cmark_syntax_extension_set_private(extension_, new State{memory, {}, nullptr, {}}, free_state);
}

MathExtension::~MathExtension() {
  cmark_syntax_extension_free(cmark_get_default_mem_allocator(), extension_);
}

const std::vector<MathSpan>& MathExtension::spans() const {
  return static_cast<const State*>(cmark_syntax_extension_get_private(extension_))->spans;
}

bool MathExtension::is_formula(cmark_node* node) {
  return cmark_node_get_type(node) == formula_type();
}

} // namespace twe::transfer
