#pragma once

#include <cstdint>

namespace twe::base {

// What one transfer operation or one copied draft may handle: 256 MiB.
inline constexpr std::uint64_t byte_budget = 268435456;

} // namespace twe::base
