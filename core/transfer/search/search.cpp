#include "core/transfer/search/search.h"

#include "core/base/text.h"
#include "core/base/try.h"
#include "core/base/unicode_case.h"
#include "core/library/listing.h"
#include "core/library/note_content.h"
#include "core/transfer/search/line_search.h"

namespace twe::transfer {
namespace {

constexpr std::size_t kExcerptChars = 150;
// How many characters before the match an excerpt keeps.
constexpr std::size_t kLeadChars = 35;

// The byte length of the first `count` characters of UTF-8 `text`, or of all
// of it when it is shorter.
std::size_t prefix_bytes(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
      if (count == 0) {
        break;
      }
      --count;
    }
  }
  return at;
}

std::string match_excerpt(const LineMatch& match) {
  std::string_view line = match.line;
  const std::size_t skip = match.chars_before > kLeadChars ? match.chars_before - kLeadChars : 0;
  line.remove_prefix(prefix_bytes(line, skip));
  return std::string(line.substr(0, prefix_bytes(line, kExcerptChars)));
}

// The text's lines from the second on, joined by single spaces and cut to
// kExcerptChars; what is shown for a note that matched by its path only.
std::string later_lines_excerpt(std::string_view text) {
  constexpr auto npos = std::string_view::npos;
  std::string joined;
  std::size_t chars = 0;
  bool first = true;
  // The text after the last line feed is a line only when it is not empty.
  for (std::size_t newline = text.find('\n');
       newline != npos && newline + 1 < text.size() && chars < kExcerptChars;) {
    const std::size_t start = newline + 1;
    newline = text.find('\n', start);
    std::size_t end = newline == npos ? text.size() : newline;
    if (newline != npos && end > start && text[end - 1] == '\r') {
      --end;
    }
    if (!first) {
      joined += ' ';
      ++chars;
    }
    first = false;
    const std::string_view line = text.substr(start, end - start);
    joined += line;
    chars += count_chars(line);
  }
  joined.resize(prefix_bytes(joined, kExcerptChars));
  return joined;
}

// Visits the notes depth first, a notebook's own notes before its children's,
// until the hits are full.
class Walk {
public:
  explicit Walk(std::string lowered_query)
      : query_(lowered_query), lines_(std::move(lowered_query)) {}

  bool full() const { return hits_.size() >= kMaxSearchHits; }
  std::vector<SearchHit> take() { return std::move(hits_); }

  base::Status notebook(const library::LibraryNotebook& notebook) {
    for (const auto& note : notebook.notes) {
      TWE_TRY(search(note));
      if (full()) {
        return {};
      }
    }
    for (const auto& child : notebook.children) {
      TWE_TRY(this->notebook(child));
      if (full()) {
        return {};
      }
    }
    return {};
  }

private:
  base::Status search(const library::LibraryNote& note) {
    const auto text = TWE_TRY(library::read_note(note.id));
    if (const auto match = lines_.first_match(text)) {
      hits_.push_back({note.id, note.title, match_excerpt(*match), match->number});
    } else if (base::to_lower(note.id).find(query_) != std::string::npos) {
      hits_.push_back({note.id, note.title, later_lines_excerpt(text), 1});
    }
    return {};
  }

  std::string query_;
  LineSearch lines_;
  std::vector<SearchHit> hits_;
};

} // namespace

base::Json to_json(const SearchHit& hit) {
  return base::Json{
      {"path", hit.path}, {"title", hit.title}, {"excerpt", hit.excerpt}, {"line", hit.line}};
}

base::Result<std::vector<SearchHit>> search_notes(std::string_view query) {
  std::string lowered = base::to_lower(base::trim_white_space(query));
  if (lowered.empty()) {
    return std::vector<SearchHit>{};
  }
  const auto notebooks = TWE_TRY(library::list_notebooks());
  Walk walk(std::move(lowered));
  for (const auto& notebook : notebooks) {
    TWE_TRY(walk.notebook(notebook));
    if (walk.full()) {
      break;
    }
  }
  return walk.take();
}

} // namespace twe::transfer
