#include "core/transfer/markdown/markdown_images.h"

#include "core/transfer/markdown/math_extension.h"
#include "core/transfer/markdown/parse_arena.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

namespace twe::transfer {
namespace {

// While it parses inlines, the parser keeps the characters that extensions
// react to in one table shared by the whole process.
std::mutex parse_mutex;

using Document = std::unique_ptr<cmark_node, decltype(&cmark_node_free)>;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim_blanks_right(std::string_view text) {
  while (!text.empty() && is_blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool is_blank_line(std::string_view line) {
  return trim_blanks_right(line).empty();
}

struct FootnoteLabels {
  const SourceLines* lines;
  std::set<std::string> labels;
};

// The label of a footnote definition, read from its first line: the node's
// content begins after "[^label]:" and blanks.
void add_footnote_label(cmark_node* definition, FootnoteLabels& found) {
  const int line = cmark_node_get_start_line(definition);
  if (!found.lines->has(line)) {
    return;
  }
  const std::string_view text = found.lines->line(line);
  const auto column =
      static_cast<std::size_t>(std::max(cmark_node_get_start_column(definition), 1));
  const std::string_view head =
      trim_blanks_right(text.substr(0, std::min(column - 1, text.size())));
  if (!head.ends_with("]:")) {
    return;
  }
  const std::size_t open = head.rfind("[^");
  if (open == std::string_view::npos || open + 4 > head.size()) {
    return;
  }
  found.labels.emplace(head.substr(open + 2, head.size() - open - 4));
}

// Called by the parser for every line that opens no other block; it only
// looks at the footnote definitions the line lies in.
cmark_node* observe_line(cmark_syntax_extension* self, int, cmark_parser*, cmark_node* container,
                         unsigned char*, int) {
  auto& found = *static_cast<FootnoteLabels*>(cmark_syntax_extension_get_private(self));
  for (cmark_node* node = container; node; node = cmark_node_parent(node)) {
    if (cmark_node_get_type(node) == CMARK_NODE_FOOTNOTE_DEFINITION) {
      add_footnote_label(node, found);
    }
  }
  return nullptr;
}

struct Parsed {
  Document document{nullptr, cmark_node_free};
  std::vector<MathSpan> math;
  std::set<std::string> footnote_labels;
};

// `lines` are those of `text`; `memory` serves the parser.
Parsed parse(std::string_view text, const SourceLines& lines, cmark_mem* memory) {
  FootnoteLabels labels{&lines, {}};
  cmark_syntax_extension* observer = cmark_syntax_extension_new("twe-footnote-labels");
  cmark_syntax_extension_set_open_block_func(observer, observe_line);
  cmark_syntax_extension_set_private(observer, &labels, nullptr);
  MathExtension math(memory);

  cmark_parser* parser =
      cmark_parser_new_with_mem(CMARK_OPT_SOURCEPOS | CMARK_OPT_FOOTNOTES, memory);
  cmark_parser_attach_syntax_extension(parser, observer);
  cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension("table"));
  cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension("strikethrough"));
  cmark_parser_attach_syntax_extension(parser, math.extension());
  cmark_parser_feed(parser, text.data(), text.size());
  Parsed parsed;
  parsed.document.reset(cmark_parser_finish(parser));
  cmark_parser_free(parser);
  cmark_syntax_extension_free(cmark_get_default_mem_allocator(), observer);
  parsed.math = math.spans();
  parsed.footnote_labels = std::move(labels.labels);
  return parsed;
}

// A line of three `marker` characters, then nothing but white space.
bool is_fence(std::string_view line, char marker) {
  return line.size() >= 3 && line[0] == marker && line[1] == marker && line[2] == marker &&
         line.find_first_not_of(" \t\f", 3) == std::string_view::npos;
}

bool closes_metadata(std::string_view line, char marker) {
  return is_fence(line, marker) || (marker == '-' && is_fence(line, '.'));
}

struct LineSpan {
  int first;
  int last;
};

// The first metadata block that opens on line `from` or later: a "---" or
// "+++" line where a block may begin at the top level without interrupting
// a paragraph, followed by a line that is neither blank nor a closing line,
// and closed by "---" or "..." (respectively "+++") before the text ends.
std::optional<LineSpan> metadata_block(cmark_node* document, const SourceLines& lines, int from) {
  for (cmark_node* child = cmark_node_first_child(document); child;
       child = cmark_node_next(child)) {
    const int line = cmark_node_get_start_line(child);
    if (line < from || cmark_node_get_start_column(child) != 1) {
      continue;
    }
    char marker;
    if (cmark_node_get_type(child) == CMARK_NODE_THEMATIC_BREAK) {
      marker = '-';
    } else if (cmark_node_get_type(child) == CMARK_NODE_PARAGRAPH) {
      marker = '+';
    } else {
      continue;
    }
    if (!lines.has(line) || !is_fence(lines.line(line), marker) || !lines.has(line + 1) ||
        is_blank_line(lines.line(line + 1)) || closes_metadata(lines.line(line + 1), marker)) {
      continue;
    }
    for (int last = line + 2; lines.has(last); ++last) {
      if (closes_metadata(lines.line(last), marker)) {
        return LineSpan{line, last};
      }
    }
  }
  return std::nullopt;
}

// Turns a metadata block into an empty fenced code block of the same size,
// so that the parser leaves it alone and every other byte keeps its offset.
void mask_metadata(std::string& text, const SourceLines& lines, LineSpan block) {
  text.replace(lines.begin(block.first), 3, "```");
  for (int line = block.first + 1; line < block.last; ++line) {
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(lines.begin(line)),
              text.begin() + static_cast<std::ptrdiff_t>(lines.end(line)), ' ');
  }
  text.replace(lines.begin(block.last), 3, "```");
}

std::size_t count_footnote_definitions(cmark_node* document) {
  std::size_t count = 0;
  for (cmark_node* child = cmark_node_first_child(document); child;
       child = cmark_node_next(child)) {
    count += cmark_node_get_type(child) == CMARK_NODE_FOOTNOTE_DEFINITION ? 1 : 0;
  }
  return count;
}

// The "{" of a heading attribute block that ends `line`.
std::optional<std::size_t> attribute_block(const SourceLines& lines, int line) {
  if (!lines.has(line)) {
    return std::nullopt;
  }
  const std::string_view text = trim_blanks_right(lines.line(line));
  if (text.empty() || text.back() != '}') {
    return std::nullopt;
  }
  for (std::size_t at = text.size() - 1; at > 0; --at) {
    const char c = text[at - 1];
    if (c == '{') {
      return lines.begin(line) + at - 1;
    }
    if (std::strchr("}<>\\", c)) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

bool contains_inlines(cmark_node* node) {
  const cmark_node_type type = cmark_node_get_type(node);
  return type == CMARK_NODE_PARAGRAPH || type == CMARK_NODE_HEADING ||
         std::strcmp(cmark_node_get_type_string(node), "table_cell") == 0;
}

struct Found {
  int line;
  ImageReference reference;
};

bool holds_image(cmark_node* block) {
  cmark_iter* iter = cmark_iter_new(block);
  bool found = false;
  for (cmark_event_type event = cmark_iter_next(iter); event != CMARK_EVENT_DONE && !found;
       event = cmark_iter_next(iter)) {
    found = cmark_node_get_type(cmark_iter_get_node(iter)) == CMARK_NODE_IMAGE;
  }
  cmark_iter_free(iter);
  return found;
}

std::vector<ImageReference> collect(const Parsed& parsed, const SourceLines& lines,
                                    std::size_t text_size) {
  std::unordered_map<cmark_node*, std::vector<MathSpan>> math;
  for (const MathSpan& span : parsed.math) {
    math[span.block].push_back(span);
  }
  std::vector<Found> found;
  cmark_iter* iter = cmark_iter_new(parsed.document.get());
  for (cmark_event_type event = cmark_iter_next(iter); event != CMARK_EVENT_DONE;
       event = cmark_iter_next(iter)) {
    cmark_node* block = cmark_iter_get_node(iter);
    if (event != CMARK_EVENT_ENTER || !contains_inlines(block)) {
      continue;
    }
    cmark_iter_reset(iter, block, CMARK_EVENT_EXIT);
    // Tracing positions is the costly part; most blocks have nothing to trace.
    if (!holds_image(block)) {
      continue;
    }
    const auto formulas = math.find(block);
    const BlockImages images = locate_images(
        block, lines, formulas == math.end() ? std::span<const MathSpan>() : formulas->second);
    const auto attributes = cmark_node_get_type(block) == CMARK_NODE_HEADING
                                ? attribute_block(lines, images.last_line)
                                : std::nullopt;
    for (const LocatedImage& image : images.images) {
      if (image.range &&
          (image.range->end > text_size || (attributes && image.range->begin >= *attributes))) {
        continue;
      }
      const char* url = cmark_node_get_url(image.node);
      found.push_back({images.first_line, {url ? url : "", image.range}});
    }
  }
  cmark_iter_free(iter);
  // Footnote definitions come last in the parser's tree; the text's order
  // is that of the blocks' lines.
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.line < b.line; });
  std::vector<ImageReference> references;
  references.reserve(found.size());
  for (Found& item : found) {
    references.push_back(std::move(item.reference));
  }
  return references;
}

} // namespace

std::vector<ImageReference> find_image_references(std::string_view markdown) {
  // The parser makes an image only where "!" directly precedes "[" in a
  // block's content, and that content is the text with container markers and
  // indentation removed at line starts, so such a pair is always in the text.
  if (markdown.find("![") == std::string_view::npos) {
    return {};
  }
  return parse_image_references(markdown);
}

std::vector<ImageReference> parse_image_references(std::string_view markdown) {
  const std::lock_guard lock(parse_mutex);
  // Declared before the trees, so that it goes after them.
  const ParseArena arena(markdown.size());
  cmark_gfm_core_extensions_ensure_registered();
  std::string text(markdown);
  SourceLines lines(text);
  Parsed parsed = parse(text, lines, arena.memory());
  for (int from = 1;;) {
    const auto block = metadata_block(parsed.document.get(), lines, from);
    if (!block) {
      break;
    }
    mask_metadata(text, lines, *block);
    from = block->last + 1;
    lines = SourceLines(text);
    parsed = parse(text, lines, arena.memory());
  }
  // The parser drops footnote definitions that nothing refers to; a line of
  // references after the text keeps them all.
  if (parsed.footnote_labels.size() > count_footnote_definitions(parsed.document.get())) {
    text += "\n\n";
    for (const std::string& label : parsed.footnote_labels) {
      text += "[^" + label + "] ";
    }
    text += "\n";
    lines = SourceLines(text);
    parsed = parse(text, lines, arena.memory());
  }
  return collect(parsed, lines, markdown.size());
}

} // namespace twe::transfer
