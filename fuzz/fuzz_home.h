#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace twe::fuzz {

// A directory of this process under $TMPDIR (else /tmp), removed at a normal
// exit. The first call also makes its "home" subdirectory HOME and unsets
// XDG_DATA_HOME, so that every library path of a target lies in there.
const std::filesystem::path& scratch();
const std::filesystem::path& home();

// Replaces the content of the regular file at `path` with `bytes`.
void write_file(const std::filesystem::path& path, std::string_view bytes);

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the run when an expectation fails; libFuzzer keeps the input as a
// crash.
inline void require(bool holds, const char* what, std::string_view detail = {}) {
  if (!holds) {
    const std::string shown(detail);
    std::fprintf(stderr, "fuzz expectation failed: %s%s%s\n", what, shown.empty() ? "" : ": ",
                 shown.c_str());
    std::abort();
  }
}

} // namespace twe::fuzz
