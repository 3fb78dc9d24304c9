#include "core/library/leading_heading.h"

#include "core/base/text.h"
#include "core/library/atomic_write.h"
#include "core/library/create_items.h"
#include "core/library/text_file.h"

#include <array>
#include <optional>

namespace twe::library {
namespace {

std::string unix_line_ends(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;
    }
    result += text[i];
  }
  return result;
}

bool wrapped_in(std::string_view inner, std::string_view mark, std::size_t min_size) {
  return inner.size() >= min_size && inner.starts_with(mark) && inner.ends_with(mark);
}

// Wrapped in one `mark` character at each end, but not in two.
bool wrapped_in_single(std::string_view inner, char mark) {
  const std::string doubled(2, mark);
  return inner.size() >= 2 && inner.front() == mark && inner.back() == mark &&
         !inner.starts_with(doubled) && !inner.ends_with(doubled);
}

// The byte sequences that match the ASCII letter `letter` case-insensitively
// under Unicode simple case folding: both cases, plus KELVIN SIGN for k and
// LONG S for s.
std::array<std::string_view, 3> letter_forms(char letter) {
  static constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
  static constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::size_t index = static_cast<std::size_t>(letter - 'a');
  std::string_view folded;
  if (letter == 'k') {
    folded = "\xE2\x84\xAA";
  } else if (letter == 's') {
    folded = "\xC5\xBF";
  }
  return {kLower.substr(index, 1), kUpper.substr(index, 1), folded};
}

// Matches `word` (lower-case ASCII letters and punctuation) at the start of
// `text`, letters case-insensitively; the length matched, if any.
std::optional<std::size_t> match_prefix(std::string_view text, std::string_view word) {
  std::size_t at = 0;
  for (const char c : word) {
    bool matched = false;
    if (c >= 'a' && c <= 'z') {
      for (const std::string_view form : letter_forms(c)) {
        if (!form.empty() && text.substr(at).starts_with(form)) {
          at += form.size();
          matched = true;
          break;
        }
      }
    } else if (at < text.size() && text[at] == c) {
      ++at;
      matched = true;
    }
    if (!matched) {
      return std::nullopt;
    }
  }
  return at;
}

// Like match_prefix, at the end of `text`; the length matched, if any.
std::optional<std::size_t> match_suffix(std::string_view text, std::string_view word) {
  std::size_t end = text.size();
  for (auto c = word.rbegin(); c != word.rend(); ++c) {
    const std::string_view head = text.substr(0, end);
    bool matched = false;
    if (*c >= 'a' && *c <= 'z') {
      for (const std::string_view form : letter_forms(*c)) {
        if (!form.empty() && head.ends_with(form)) {
          end -= form.size();
          matched = true;
          break;
        }
      }
    } else if (head.ends_with(*c)) {
      --end;
      matched = true;
    }
    if (!matched) {
      return std::nullopt;
    }
  }
  return text.size() - end;
}

// The attributes of `inner` when it is one whole `tag` element, as the pattern
// "(?is)^<tag([^>]*)>.*</tag>$" sees it.
std::optional<std::string_view> element_attributes(std::string_view inner, std::string_view tag) {
  const auto open = match_prefix(inner, "<" + std::string(tag));
  const auto close = match_suffix(inner, "</" + std::string(tag) + ">");
  if (!open || !close) {
    return std::nullopt;
  }
  const std::size_t gt = inner.find('>', *open);
  if (gt == std::string_view::npos || gt + 1 > inner.size() - *close) {
    return std::nullopt;
  }
  return inner.substr(*open, gt - *open);
}

// The heading text `title` wrapped in the markup that wraps `inner`.
std::string rewrap(std::string_view inner, const std::string& title) {
  for (const std::string_view mark : {"**", "__", "~~"}) {
    if (wrapped_in(inner, mark, 4)) {
      return std::string(mark) + title + std::string(mark);
    }
  }
  if (wrapped_in(inner, "`", 2)) {
    return "`" + title + "`";
  }
  if (inner.size() >= 7 && inner.starts_with("<u>") && inner.ends_with("</u>")) {
    return "<u>" + title + "</u>";
  }
  for (const char mark : {'*', '_'}) {
    if (wrapped_in_single(inner, mark)) {
      return mark + title + mark;
    }
  }
  for (const std::string_view tag : {"mark", "span"}) {
    if (const auto attributes = element_attributes(inner, tag)) {
      const std::string name(tag);
      return "<" + name + std::string(*attributes) + ">" + title + "</" + name + ">";
    }
  }
  return title;
}

} // namespace

std::string with_leading_heading(std::string_view original, std::string_view title) {
  const std::string text = unix_line_ends(original);
  const std::size_t line_end = text.find('\n');
  const std::string_view first = std::string_view(text).substr(0, line_end);
  if (first.starts_with("# ")) {
    std::string trimmed_title(base::trim_white_space(title));
    if (trimmed_title.empty()) {
      trimmed_title = kUntitledNote;
    }
    const std::string_view heading = first.substr(2);
    const std::string_view inner = base::trim_white_space(heading);
    std::string line = "# ";
    if (!inner.empty()) {
      const std::size_t lead = static_cast<std::size_t>(inner.data() - heading.data());
      line += heading.substr(0, lead);
      line += rewrap(inner, trimmed_title);
      line += heading.substr(lead + inner.size());
    } else {
      line += trimmed_title;
    }
    if (line_end != std::string::npos) {
      line += std::string_view(text).substr(line_end);
    }
    return line;
  }
  std::string result = "# " + std::string(title) + "\n";
  if (!base::trim_white_space(text).empty()) {
    result += std::string_view(text).substr(text.find_first_not_of('\n'));
  }
  return result;
}

void sync_leading_heading(const std::filesystem::path& file, std::string_view title) {
  auto text = read_utf8_file(file);
  if (!text) {
    return;
  }
  // A note whose heading could not be rewritten is still a note; nothing to report.
  (void)atomic_write(file, with_leading_heading(*text, title));
}

} // namespace twe::library
