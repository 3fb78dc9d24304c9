#pragma once

#include "core/base/error.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace twe::library {

// Copies the images that a Markdown text refers to into a package directory and
// answers the text with its references rewritten (the transfer layer's
// import_images: text, Markdown file path, base directory, package directory,
// running byte total). Passed in because that layer builds on this one.
using ImageLocaliser = base::Result<std::string> (*)(std::string_view, const std::filesystem::path&,
                                                     const std::filesystem::path&,
                                                     const std::filesystem::path&, std::uint64_t&);

// Saves `content` as a new note named by the trimmed `title` (made free) at
// the end of the notebook of the note at `path`, with copies of the images of
// that note's package it refers to. The note is built in ".twe-copy-" + UUID in
// the application-support directory and moved into the notebook in one rename;
// that directory is gone afterwards, whatever happened. Answers the new path.
base::Result<std::string> copy_note_draft(std::string_view path, std::string_view title,
                                          std::string_view content, ImageLocaliser localise_images);

} // namespace twe::library
