#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace twe::library {

// `text` (line ends made "\n") with its first line made the level-1 heading
// for `title`. An existing "# " heading keeps its blanks and the markup that
// wraps its text; otherwise a heading line is put above the text.
std::string with_leading_heading(std::string_view text, std::string_view title);

// Rewrites the note's Markdown `file` so. Never fails: a file that cannot be
// read or written is left as it is.
void sync_leading_heading(const std::filesystem::path& file, std::string_view title);

} // namespace twe::library
