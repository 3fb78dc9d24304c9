#include "core/transfer/markdown/parse_arena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace twe::transfer {
namespace {

constexpr std::size_t alignment = alignof(std::max_align_t);
constexpr std::size_t block_size = 64 * 1024;

// In front of every allocation, so that a reallocation knows what to copy.
struct alignas(alignment) Header {
  std::size_t size;
};

struct Block {
  std::unique_ptr<std::byte, decltype(&std::free)> bytes;
  std::size_t size;
};

std::vector<Block> blocks;
// Bytes taken from the last block, and the latest allocation.
std::size_t used = 0;
void* latest = nullptr;

std::size_t footprint(std::size_t size) {
  if (size > SIZE_MAX - sizeof(Header) - alignment) {
    std::abort();
  }
  return (sizeof(Header) + size + alignment - 1) / alignment * alignment;
}

// Like the parser's own allocator, running out of memory ends the process.
void* allocate(std::size_t size) {
  const std::size_t need = footprint(size);
  if (blocks.empty() || blocks.back().size - used < need) {
    const std::size_t block = std::max(block_size, need);
    auto* bytes = static_cast<std::byte*>(std::malloc(block));
    if (!bytes) {
      std::abort();
    }
    blocks.push_back({{bytes, &std::free}, block});
    used = 0;
  }
  auto* header = new (blocks.back().bytes.get() + used) Header{size};
  used += need;
  latest = header + 1;
  return latest;
}

void* allocate_zeroed(std::size_t count, std::size_t size) {
  if (size != 0 && count > SIZE_MAX / size) {
    std::abort();
  }
  void* memory = allocate(count * size);
  std::memset(memory, 0, count * size);
  return memory;
}

// The latest allocation grows in place while its block has room; the
// parser's buffers mostly grow that way.
void* reallocate(void* memory, std::size_t size) {
  if (!memory) {
    return allocate(size);
  }
  Header* header = static_cast<Header*>(memory) - 1;
  if (memory == latest) {
    const auto start =
        static_cast<std::size_t>(reinterpret_cast<std::byte*>(header) - blocks.back().bytes.get());
    const std::size_t need = footprint(size);
    if (blocks.back().size - start >= need) {
      used = start + need;
      header->size = size;
      return memory;
    }
  }
  void* moved = allocate(size);
  std::memcpy(moved, memory, std::min(header->size, size));
  return moved;
}

// Freed with the arena.
void keep(void*) {}

cmark_mem arena{allocate_zeroed, reallocate, keep};

// Keeps one ordinary block for the next arena.
void release() {
  const bool keep_first = !blocks.empty() && blocks.front().size == block_size;
  blocks.erase(blocks.begin() + (keep_first ? 1 : 0), blocks.end());
  used = 0;
  latest = nullptr;
}

} // namespace

// Under AddressSanitizer the system's allocator keeps overruns visible.
#ifdef __SANITIZE_ADDRESS__
constexpr bool arena_enabled = false;
#else
constexpr bool arena_enabled = true;
#endif

ParseArena::ParseArena(std::size_t text_size)
    : memory_(arena_enabled && text_size <= largest_text ? &arena
                                                         : cmark_get_default_mem_allocator()) {}

ParseArena::~ParseArena() {
  if (memory_ == &arena) {
    release();
  }
}

} // namespace twe::transfer
