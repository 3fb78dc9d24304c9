#pragma once

#include <cmark-gfm.h>

#include <cstddef>

namespace twe::transfer {

// Memory for the parses of one text. The parser makes many small allocations
// and frees each one when its tree goes; taking them from large blocks that
// are all released together when the arena goes is much cheaper. The blocks
// are shared by the whole process, so only one arena may exist at a time.
class ParseArena {
public:
  // Texts larger than this are parsed with the system's allocator, so that
  // buffers the parser outgrows are not kept to the end.
  static constexpr std::size_t largest_text = 1024 * 1024;

  explicit ParseArena(std::size_t text_size);
  ParseArena(const ParseArena&) = delete;
  ParseArena& operator=(const ParseArena&) = delete;
  // Everything allocated from the arena is gone afterwards.
  ~ParseArena();

  // The allocator for the parser and every node it adopts.
  cmark_mem* memory() const { return memory_; }

private:
  cmark_mem* memory_;
};

} // namespace twe::transfer
