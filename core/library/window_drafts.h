#pragma once

#include "core/base/error.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twe::library {

// The unsaved drafts of each window, kept by the core as a journal beside the
// library so that a crash loses no typed text whatever the note's size. The
// journal of a window is "Drafts/<label>.jsonl" in the application-support
// directory: one record per line, whose meaning only the page knows. The last
// line may be cut short by a crash; readers skip it.
struct WindowDrafts {
  std::string label;
  std::string journal;
};

// Whether `label` names a window: "main", or "content-" and 1 to 64 letters,
// digits, "-" or "_". Nothing else may become a journal's file name.
bool valid_window_label(std::string_view label);

// Adds `record` (one line: no line break, valid UTF-8) to the window's journal
// and flushes it to the disk. With `replace` the journal becomes that one
// record (atomically); an empty record with `replace` removes the journal.
base::Status write_window_drafts(std::string_view label, std::string_view record, bool replace);

// Every window's journal, in label order, or only window `only`'s (none when
// it has none). A missing directory holds none.
base::Result<std::vector<WindowDrafts>>
read_window_drafts(std::optional<std::string_view> only = std::nullopt);

} // namespace twe::library
