#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <vector>

namespace twe::transfer {

// A directory of the library that the import treats as a note package: it has
// an entry ".note.json", or a regular file named after it with the extension md.
// The system's error when whether it has the entry cannot be told.
base::Result<bool> looks_like_note(const std::filesystem::path& dir);

// What publishing has moved into the library so far.
struct Published {
  // Entries moved into the library, in order.
  std::vector<std::filesystem::path> entries;
  // Library directories that received them, each once.
  std::vector<std::filesystem::path> directories;
};

// Moves the staged notes and sub-notebooks of `staged` into the library
// directory `destination` by renaming. A staged sub-notebook whose name is an
// existing notebook there is merged into it; anything else that is taken gets
// the first free name "name 2", "name 3", ... (a renamed note's text file is
// renamed with it). Stops at the first failure; `published` then tells what
// is already in the library.
base::Status publish(const std::filesystem::path& staged, const std::filesystem::path& destination,
                     Published& published);

// Removes what `publish` moved into the library, the most recent first,
// ignoring failures.
void roll_back(const Published& published);

// Flushes every library directory that received an entry, so that the moves
// are durable.
base::Status flush_published(const Published& published);

} // namespace twe::transfer
