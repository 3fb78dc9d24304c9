#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace twe::library {

// One note of the first-run sample library.
struct SampleNote {
  std::string_view notebook; // its notebook's library-relative path
  std::string_view name;
  std::string_view text_file; // the embedded Markdown text
  bool with_logo;             // its `assets` holds the application logo
};

// The sample notes in creation order, which is also their display order.
std::span<const SampleNote> sample_notes();

// An embedded file of the sample library ("1-start-here.md", "editor-logo.png").
// Throws std::logic_error when the build embedded no such file.
std::string sample_file(std::string_view name);

// `text` with every CR LF, then every remaining CR, turned into LF.
std::string normalise_line_ends(std::string_view text);

// Builds the sample library inside `stage`, the staging directory of a new
// notebooks root: notebooks with default metadata and order files, and the
// notes with their texts.
base::Status fill_sample_library(const std::filesystem::path& stage);

} // namespace twe::library
