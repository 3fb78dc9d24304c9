#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace twe::library {

// The `n`-th name tried for `name`: the name itself first, then "name 2", "name 3", ...
std::string name_candidate(std::string_view name, std::size_t n);

// The first candidate for `name` that names no entry in `dir` (existence
// follows symbolic links, so a dangling link does not count).
std::string free_name(const std::filesystem::path& dir, std::string_view name);

} // namespace twe::library
