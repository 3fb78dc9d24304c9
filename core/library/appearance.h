#pragma once

#include "core/base/error.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace twe::library {

// The longest icon stored, in bytes: an uploaded picture is a data address,
// and every listing carries every icon to the page.
inline constexpr std::size_t max_icon_bytes = 128 * 1024;

// What an appearance operation changes; an absent member stays as stored.
struct AppearanceChange {
  // Stored trimmed; a blank icon is refused, and so is one over max_icon_bytes.
  std::optional<std::string> icon;
  // The colour given (absent for none): stored trimmed, blank as null.
  std::optional<std::optional<std::string>> color_hex;
};

// Changes the `.note.json` of the note package at `path`, repairing the package first.
base::Status set_note_appearance(std::string_view path, const AppearanceChange& change);

// Changes the `.notebook.json` of the notebook at `path`.
base::Status set_notebook_appearance(std::string_view path, const AppearanceChange& change);

} // namespace twe::library
