// Feeds GCC's coverage callbacks into libFuzzer. GCC instruments with
// -fsanitize-coverage=trace-pc only, whose callback libFuzzer 14 implements
// just to exit with a deprecation notice; the link redirects the calls here
// (-Wl,--wrap=__sanitizer_cov_trace_pc). Each transition between two basic
// blocks bumps one counter of a table that libFuzzer reads as inline 8-bit
// counters, the edge coverage that Clang would have emitted itself.

#include <cstddef>
#include <cstdint>

extern "C" void __sanitizer_cov_8bit_counters_init(std::uint8_t* begin, std::uint8_t* end);
extern "C" void __sanitizer_cov_pcs_init(const std::uintptr_t* begin, const std::uintptr_t* end);

namespace {

constexpr unsigned kBits = 17;
constexpr std::size_t kCounters = std::size_t{1} << kBits;

// libFuzzer clears and scans the counters page by page.
alignas(4096) std::uint8_t counters[kCounters];
// One (address, flags) pair per counter, so that libFuzzer's "cov" figure
// counts the edge slots reached. The addresses are slot numbers, not code.
std::uintptr_t slots[2 * kCounters];

thread_local std::uintptr_t previous_block;

__attribute__((constructor)) void register_counters() {
  for (std::size_t i = 0; i < kCounters; ++i) {
    slots[2 * i] = i + 1;
  }
  __sanitizer_cov_8bit_counters_init(counters, counters + kCounters);
  __sanitizer_cov_pcs_init(slots, slots + 2 * kCounters);
}

} // namespace

extern "C" __attribute__((no_sanitize("address", "undefined"))) void
__wrap___sanitizer_cov_trace_pc() {
  const auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  // Fibonacci hashing spreads nearby block addresses over the whole table.
  const std::uintptr_t block = (pc * 0x9E3779B97F4A7C15ull) >> (64 - kBits);
  ++counters[block ^ previous_block];
  // Shifted so that A→B and B→A, and A→A and B→B, land in different slots.
  previous_block = block >> 1;
}

// GCC also reports floating-point comparisons, which libFuzzer does not use.
extern "C" void __sanitizer_cov_trace_cmpf(float, float) {}
extern "C" void __sanitizer_cov_trace_cmpd(double, double) {}
