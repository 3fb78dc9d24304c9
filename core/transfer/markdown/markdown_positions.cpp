#include "core/transfer/markdown/markdown_positions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

namespace twe::transfer {

// A plain loop: find_first_of with a set of two looks each byte up in the set.
SourceLines::SourceLines(std::string_view text) : text_(text) {
  const std::size_t size = text.size();
  std::size_t at = 0;
  while (true) {
    std::size_t end = at;
    while (end < size && text[end] != '\n' && text[end] != '\r') {
      ++end;
    }
    starts_.push_back(at);
    ends_.push_back(end);
    if (end == size) {
      return;
    }
    at = end + (text[end] == '\r' && end + 1 < size && text[end + 1] == '\n' ? 2 : 1);
    if (at == size) {
      return;
    }
  }
}

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim_blanks_right(std::string_view text) {
  while (!text.empty() && is_blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool has_type_name(cmark_node* node, const char* name) {
  return std::strcmp(cmark_node_get_type_string(node), name) == 0;
}

int start_line(cmark_node* node) {
  return cmark_node_get_start_line(node);
}
int start_column(cmark_node* node) {
  return cmark_node_get_start_column(node);
}

std::string_view content_of(cmark_node* block) {
  const char* content = cmark_node_get_string_content(block);
  return content ? std::string_view(content) : std::string_view();
}

// The pieces of a block's content between line feeds; a final line feed ends
// the last piece.
std::vector<std::pair<std::size_t, std::size_t>> content_lines(std::string_view content) {
  std::vector<std::pair<std::size_t, std::size_t>> pieces;
  std::size_t at = 0;
  while (at < content.size()) {
    const std::size_t end = std::min(content.find('\n', at), content.size());
    pieces.emplace_back(at, end);
    at = end + 1;
  }
  return pieces;
}

// Where stretches of a block's content lie in the text.
class ContentMap {
public:
  void add(std::size_t content_begin, std::size_t content_end, std::size_t text_begin) {
    if (content_begin < content_end) {
      segments_.push_back({content_begin, content_end, text_begin});
    }
  }

  std::optional<std::size_t> text_offset(std::size_t index) const {
    const auto after = std::upper_bound(
        segments_.begin(), segments_.end(), index,
        [](std::size_t value, const Segment& segment) { return value < segment.content_begin; });
    if (after == segments_.begin()) {
      return std::nullopt;
    }
    const Segment& segment = *(after - 1);
    if (index >= segment.content_end) {
      return std::nullopt;
    }
    return segment.text_begin + (index - segment.content_begin);
  }

private:
  struct Segment {
    std::size_t content_begin;
    std::size_t content_end;
    std::size_t text_begin;
  };
  std::vector<Segment> segments_;
};

// How the parser saw one block: its content, the line counter and column
// offset it started from, and where the content lies in the text.
struct Layout {
  std::string_view content;
  int parser_line = 0;
  long column_offset = 0;
  bool mapped = false;
  ContentMap map;
  int first_line = 0;
  int last_line = 0;
};

// A content line is its text line's tail: the parser dropped container
// markers and indentation in front of it. Spaces in front that the text does
// not have stand for the part of a tab that a container did not consume.
bool anchor_line(std::string_view content, std::pair<std::size_t, std::size_t> piece,
                 const SourceLines& lines, int line, ContentMap& map) {
  if (!lines.has(line)) {
    return false;
  }
  const std::string_view part =
      trim_blanks_right(content.substr(piece.first, piece.second - piece.first));
  const std::string_view text_line = trim_blanks_right(lines.line(line));
  std::size_t common = 0;
  while (common < part.size() && common < text_line.size() &&
         part[part.size() - 1 - common] == text_line[text_line.size() - 1 - common]) {
    ++common;
  }
  const std::size_t text_begin = lines.begin(line) + text_line.size() - common;
  if (common < part.size()) {
    const std::string_view extra = part.substr(0, part.size() - common);
    const bool after_tab = text_begin > lines.begin(line) && lines.text()[text_begin - 1] == '\t';
    if (!after_tab || extra.find_first_not_of(' ') != std::string_view::npos) {
      return false;
    }
  }
  map.add(piece.first + part.size() - common, piece.first + part.size(), text_begin);
  return true;
}

bool anchor_lines(std::string_view content,
                  const std::vector<std::pair<std::size_t, std::size_t>>& pieces,
                  const SourceLines& lines, int first_line, Layout& layout) {
  ContentMap map;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (!anchor_line(content, pieces[k], lines, first_line + static_cast<int>(k), map)) {
      return false;
    }
  }
  layout.map = std::move(map);
  layout.mapped = true;
  layout.first_line = first_line;
  layout.last_line = first_line + static_cast<int>(pieces.size()) - 1;
  return true;
}

// Paragraphs and setext headings. The block's last line is the most reliable
// anchor: link reference definitions removed from the front of a paragraph
// leave its first line where the definitions began. A paragraph that the
// table extension split off in front of a table has no position; its lines
// are the table's first lines.
Layout paragraph_layout(cmark_node* block, const SourceLines& lines) {
  Layout layout;
  layout.content = content_of(block);
  layout.parser_line = start_line(block);
  layout.column_offset = start_column(block) - 1;
  layout.first_line = layout.last_line = start_line(block);
  const auto pieces = content_lines(layout.content);
  const int count = static_cast<int>(pieces.size());
  if (start_line(block) == 0) {
    cmark_node* next = cmark_node_next(block);
    if (next && has_type_name(next, "table")) {
      anchor_lines(layout.content, pieces, lines, start_line(next), layout);
    }
    return layout;
  }
  const bool setext = cmark_node_get_type(block) == CMARK_NODE_HEADING &&
                      cmark_node_get_end_line(block) > start_line(block);
  const int last = cmark_node_get_end_line(block) - (setext ? 1 : 0);
  if (!anchor_lines(layout.content, pieces, lines, last - count + 1, layout)) {
    anchor_lines(layout.content, pieces, lines, start_line(block), layout);
  }
  return layout;
}

Layout atx_layout(cmark_node* block, const SourceLines& lines) {
  Layout layout;
  layout.content = content_of(block);
  const int line = start_line(block);
  layout.parser_line = layout.first_line = layout.last_line = line;
  if (!lines.has(line)) {
    return layout;
  }
  const std::string_view text = lines.text();
  std::size_t at =
      lines.begin(line) + static_cast<std::size_t>(std::max(start_column(block) - 1, 0));
  while (at < lines.end(line) && text[at] == '#') {
    ++at;
  }
  while (at < lines.end(line) && is_blank(text[at])) {
    ++at;
  }
  if (text.substr(at, layout.content.size()) != layout.content) {
    return layout;
  }
  layout.column_offset = static_cast<long>(at - lines.begin(line));
  layout.map.add(0, layout.content.size(), at);
  layout.mapped = true;
  return layout;
}

// Matches a table cell's content at `at` in its row, where the parser read
// "\|" as "|"; records the stretches between the dropped backslashes.
bool match_cell(std::string_view content, const SourceLines& lines, int line, std::size_t at,
                ContentMap& map) {
  const std::string_view text = lines.text();
  const std::size_t end = lines.end(line);
  std::size_t stretch = 0;
  std::size_t stretch_text = at;
  for (std::size_t j = 0; j < content.size(); ++j, ++at) {
    if (at + 1 < end && text[at] == '\\' && text[at + 1] == '|') {
      map.add(stretch, j, stretch_text);
      ++at;
      stretch = j;
      stretch_text = at;
    }
    if (at >= end || text[at] != content[j]) {
      return false;
    }
  }
  map.add(stretch, content.size(), stretch_text);
  return true;
}

// A cell's row is its own line, except in a header row that followed
// paragraph lines: the parser gave it the line where those lines began. Its
// column is trusted when the rows are indented alike; otherwise the cell's
// content must occur exactly once in the row.
Layout cell_layout(cmark_node* cell, const SourceLines& lines) {
  Layout layout;
  layout.content = content_of(cell);
  layout.parser_line = start_line(cell);
  cmark_node* row = cmark_node_parent(cell);
  cmark_node* table = row ? cmark_node_parent(row) : nullptr;
  int line = start_line(cell);
  if (table && cmark_node_first_child(table) == row) {
    cmark_node* before = cmark_node_previous(table);
    if (before && cmark_node_get_type(before) == CMARK_NODE_PARAGRAPH && start_line(before) == 0) {
      line = start_line(table) + static_cast<int>(content_lines(content_of(before)).size());
    }
  }
  layout.first_line = layout.last_line = line;
  if (!lines.has(line) || layout.content.empty()) {
    return layout;
  }
  const std::string_view text = lines.text();
  const std::size_t line_begin = lines.begin(line);
  const std::size_t line_end = lines.end(line);
  const std::size_t hint =
      line_begin + static_cast<std::size_t>(std::max(start_column(cell) - 1, 0));
  std::optional<std::size_t> found;
  if (hint <= line_end) {
    std::size_t at = hint;
    while (at < line_end && is_blank(text[at])) {
      ++at;
    }
    ContentMap map;
    if (match_cell(layout.content, lines, line, at, map)) {
      found = at;
      layout.map = std::move(map);
    }
  }
  if (!found) {
    int matches = 0;
    for (std::size_t at = line_begin; at < line_end && matches < 2; ++at) {
      ContentMap map;
      if (match_cell(layout.content, lines, line, at, map)) {
        ++matches;
        found = at;
        layout.map = std::move(map);
      }
    }
    if (matches != 1) {
      return layout;
    }
  }
  std::size_t leading = 0;
  while (*found - leading > line_begin && is_blank(text[*found - leading - 1])) {
    ++leading;
  }
  layout.column_offset = start_column(cell) - 1 + static_cast<long>(leading);
  layout.mapped = true;
  return layout;
}

Layout layout_of(cmark_node* block, const SourceLines& lines) {
  if (cmark_node_get_type(block) == CMARK_NODE_HEADING &&
      cmark_node_get_end_line(block) == start_line(block) && start_line(block) != 0) {
    return atx_layout(block, lines);
  }
  if (has_type_name(block, "table_cell")) {
    return cell_layout(block, lines);
  }
  return paragraph_layout(block, lines);
}

// The parser's line counter and columns within one block. A column counts
// from the start of the content line where the counter last advanced, plus
// the block's column offset. The counter advances at most line breaks, but
// not at those hidden inside a link's destination or title, a formula or a
// hard break written with a backslash: such breaks are learned from the
// positions of the nodes that follow them.
class LineModel {
public:
  LineModel(std::string_view content, int first_line, long column_offset)
      : content_(content), first_line_(first_line), column_offset_(column_offset) {
    for (std::size_t at = content.find('\n'); at != std::string_view::npos;
         at = content.find('\n', at + 1)) {
      counted_.push_back(at);
    }
  }

  std::optional<std::size_t> index(int line, int column) const {
    const auto start = line_start(line);
    if (!start) {
      return std::nullopt;
    }
    const long index = static_cast<long>(*start) + column - 1 - column_offset_;
    if (index < 0 || static_cast<std::size_t>(index) > content_.size()) {
      return std::nullopt;
    }
    return static_cast<std::size_t>(index);
  }

  // A node begins at `index` on the parser's `line`: the breaks between that
  // line's start and the node were not counted.
  bool settle(int line, std::size_t index) {
    const auto start = line_start(line);
    if (!start || index < *start) {
      return false;
    }
    counted_.erase(std::lower_bound(counted_.begin(), counted_.end(), *start),
                   std::lower_bound(counted_.begin(), counted_.end(), index));
    return true;
  }

  int first_line() const { return first_line_; }

private:
  std::optional<std::size_t> line_start(int line) const {
    const long advanced = static_cast<long>(line) - first_line_;
    if (advanced == 0) {
      return 0;
    }
    if (advanced < 0 || static_cast<std::size_t>(advanced) > counted_.size()) {
      return std::nullopt;
    }
    return counted_[static_cast<std::size_t>(advanced) - 1] + 1;
  }

  std::string_view content_;
  int first_line_;
  long column_offset_;
  std::vector<std::size_t> counted_;
};

// Where a node begins: the parser's line and the content index.
struct Start {
  int line;
  std::size_t index;
};

bool is_autolink(cmark_node* link) {
  cmark_node* child = cmark_node_first_child(link);
  const char* title = cmark_node_get_title(link);
  if ((title && *title) || !child || child != cmark_node_last_child(link) ||
      cmark_node_get_type(child) != CMARK_NODE_TEXT) {
    return false;
  }
  const std::string url = cmark_node_get_url(link) ? cmark_node_get_url(link) : "";
  const std::string text = cmark_node_get_literal(child) ? cmark_node_get_literal(child) : "";
  return url == text || url == "mailto:" + text;
}

class BlockWalk {
public:
  BlockWalk(Layout layout, std::span<const MathSpan> math)
      : layout_(std::move(layout)),
        model_(layout_.content, layout_.parser_line, layout_.column_offset),
        lost_(!layout_.mapped) {
    for (const MathSpan& span : math) {
      formulas_[span.node] = &span;
    }
  }

  void enter(cmark_node* node, std::vector<LocatedImage>& images) {
    const cmark_node_type type = cmark_node_get_type(node);
    if (MathExtension::is_formula(node)) {
      const auto found = formulas_.find(node);
      if (found != formulas_.end()) {
        settle(found->second->line, found->second->end);
      } else {
        lost_ = true;
      }
    } else if ((type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE ||
                type == CMARK_NODE_HTML_INLINE) &&
               start_line(node) > 0) {
      const auto index = model_.index(start_line(node), start_column(node));
      if (index) {
        settle(start_line(node), *index);
      } else {
        lost_ = true;
      }
    } else if (type == CMARK_NODE_IMAGE) {
      pending_[node] = images.size();
      images.push_back({node, std::nullopt});
    }
  }

  void exit(cmark_node* node, std::vector<LocatedImage>& images) {
    const cmark_node_type type = cmark_node_get_type(node);
    if (type != CMARK_NODE_IMAGE && (type != CMARK_NODE_LINK || is_autolink(node))) {
      return;
    }
    if (lost_) {
      return;
    }
    const int line = start_line(node);
    const auto end = model_.index(line, cmark_node_get_end_column(node));
    if (!end || *end >= layout_.content.size() ||
        (layout_.content[*end] != ')' && layout_.content[*end] != ']')) {
      lost_ = true;
      return;
    }
    settle(line, *end);
    const auto start = opener(node, *end);
    if (!start) {
      return;
    }
    starts_[node] = *start;
    if (type == CMARK_NODE_IMAGE) {
      images[pending_[node]].range = text_range(start->index, *end);
    }
  }

private:
  void settle(int line, std::size_t index) {
    if (!model_.settle(line, index)) {
      lost_ = true;
    }
  }

  // Where a node's first child says the node's text begins.
  std::optional<Start> start_of(cmark_node* child) const {
    const cmark_node_type type = cmark_node_get_type(child);
    if (MathExtension::is_formula(child)) {
      const auto found = formulas_.find(child);
      if (found == formulas_.end()) {
        return std::nullopt;
      }
      return Start{found->second->line, found->second->begin};
    }
    if (type == CMARK_NODE_LINK || type == CMARK_NODE_IMAGE) {
      const auto found = starts_.find(child);
      return found == starts_.end() ? std::nullopt : std::optional<Start>(found->second);
    }
    const bool positioned = type == CMARK_NODE_TEXT || type == CMARK_NODE_HTML_INLINE ||
                            type == CMARK_NODE_EMPH || type == CMARK_NODE_STRONG ||
                            type == CMARK_NODE_CODE || has_type_name(child, "strikethrough");
    if (!positioned || start_line(child) <= 0) {
      return std::nullopt;
    }
    auto index = model_.index(start_line(child), start_column(child));
    if (!index) {
      return std::nullopt;
    }
    // A code span's position is that of its text, after the backtick run.
    if (type == CMARK_NODE_CODE) {
      while (*index > 0 && layout_.content[*index - 1] == '`') {
        --*index;
      }
    }
    return Start{start_line(child), *index};
  }

  // The "![" or "[" that opens a link or image ending at `end`. The parser
  // gives its column, but on the line where the node closed; the line is
  // taken from the first child, which follows the opener directly.
  std::optional<Start> opener(cmark_node* node, std::size_t end) const {
    const std::string_view mark = cmark_node_get_type(node) == CMARK_NODE_IMAGE ? "![" : "[";
    const int column = start_column(node);
    const auto opens_at = [&](std::size_t index) {
      return index + mark.size() <= end && layout_.content.substr(index, mark.size()) == mark;
    };
    cmark_node* first = cmark_node_first_child(node);
    if (!first) {
      const auto index = model_.index(start_line(node), column);
      return index && opens_at(*index) ? std::optional<Start>(Start{start_line(node), *index})
                                       : std::nullopt;
    }
    if (const auto child = start_of(first)) {
      if (child->index < mark.size()) {
        return std::nullopt;
      }
      const std::size_t index = child->index - mark.size();
      return model_.index(child->line, column) == index && opens_at(index)
                 ? std::optional<Start>(Start{child->line, index})
                 : std::nullopt;
    }
    std::optional<Start> found;
    for (int line = model_.first_line(); line <= start_line(node); ++line) {
      const auto index = model_.index(line, column);
      if (!index || !opens_at(*index) || (found && found->index == *index)) {
        continue;
      }
      if (found) {
        return std::nullopt;
      }
      found = Start{line, *index};
    }
    return found;
  }

  std::optional<ByteRange> text_range(std::size_t start, std::size_t end) const {
    const auto begin = layout_.map.text_offset(start);
    const auto last = layout_.map.text_offset(end);
    const auto second = layout_.map.text_offset(start + 1);
    if (!begin || !last || !second || *second != *begin + 1 || *last <= *second) {
      return std::nullopt;
    }
    return ByteRange{*begin, *last + 1};
  }

  Layout layout_;
  LineModel model_;
  bool lost_;
  std::unordered_map<cmark_node*, const MathSpan*> formulas_;
  std::unordered_map<cmark_node*, Start> starts_;
  std::unordered_map<cmark_node*, std::size_t> pending_;
};

} // namespace

BlockImages locate_images(cmark_node* block, const SourceLines& lines,
                          std::span<const MathSpan> math) {
  // Without inlines there is no image, and the content may be unreadable: the
  // parser leaves the buffer of a block it never wrote to, such as an empty
  // heading, allocated but unterminated.
  if (cmark_node_first_child(block) == nullptr) {
    const int line = start_line(block);
    return {line, line, {}};
  }
  Layout layout = layout_of(block, lines);
  BlockImages result{layout.first_line, layout.last_line, {}};
  BlockWalk walk(std::move(layout), math);
  cmark_iter* iter = cmark_iter_new(block);
  for (cmark_event_type event = cmark_iter_next(iter); event != CMARK_EVENT_DONE;
       event = cmark_iter_next(iter)) {
    cmark_node* node = cmark_iter_get_node(iter);
    if (node == block) {
      continue;
    }
    if (event == CMARK_EVENT_ENTER) {
      walk.enter(node, result.images);
    } else {
      walk.exit(node, result.images);
    }
  }
  cmark_iter_free(iter);
  const std::string_view text = lines.text();
  for (LocatedImage& image : result.images) {
    if (image.range && (text.substr(image.range->begin, 2) != "![" ||
                        (text[image.range->end - 1] != ')' && text[image.range->end - 1] != ']'))) {
      image.range.reset();
    }
  }
  return result;
}

} // namespace twe::transfer
