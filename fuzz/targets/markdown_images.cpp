// Image localisation's search on random Markdown: every range found lies in
// the text, starts with "![" and ends with ")" or "]"; ranges are in document
// order and either nested or apart; a second search finds the same.

#include "core/transfer/markdown/markdown_images.h"
#include "fuzz_home.h"

#include <vector>

namespace {

using twe::fuzz::require;
using twe::transfer::ByteRange;

bool same(const std::vector<twe::transfer::ImageReference>& a,
          const std::vector<twe::transfer::ImageReference>& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].destination != b[i].destination || a[i].range != b[i].range) {
      return false;
    }
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = twe::fuzz::text_of(data, size);
  const auto found = twe::transfer::find_image_references(text);
  std::vector<ByteRange> ranges;
  for (const auto& image : found) {
    if (!image.range) {
      continue;
    }
    const ByteRange range = *image.range;
    require(range.begin < range.end && range.end <= text.size(), "a range lies in the text");
    require(text.substr(range.begin, 2) == "![", "a range starts with \"![\"");
    require(text[range.end - 1] == ')' || text[range.end - 1] == ']',
            "a range ends with \")\" or \"]\"");
    for (const ByteRange& before : ranges) {
      const bool apart = before.end <= range.begin;
      const bool nested = before.begin < range.begin && range.end <= before.end;
      require(apart || nested, "ranges come in document order, nested or apart");
    }
    ranges.push_back(range);
  }
  require(same(found, twe::transfer::find_image_references(text)), "the search is repeatable");
  return 0;
}
