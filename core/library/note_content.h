#pragma once

#include "core/base/error.h"
#include "core/base/json.h"
#include "core/base/time_format.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace twe::library {

inline constexpr const char* kConflict = "CONFLICT: 笔记已被其他窗口或软件修改，原文件未覆盖";

// A burst of saves closer together than this keeps replacing the newest version.
inline constexpr std::chrono::seconds kVersionInterval{90};

// The Markdown text of the note at the library-relative `path`, after the
// package has been checked and repaired.
base::Result<std::string> read_note(std::string_view path);

// What a page watching a note for changes made elsewhere learns from the disk:
// a digest of the file's bytes, and the text only when the digest differs from
// the one the page already knows. A large unchanged note costs the page nothing.
struct NoteTextCheck {
  std::string digest;
  std::optional<std::string> text;
};

base::Json to_json(const NoteTextCheck& check);

// read_note for a page that knows the digest `known` (empty for none).
base::Result<NoteTextCheck> read_note_if_changed(std::string_view path, std::string_view known);

// Saves `content` over the text of the note, first keeping the replaced text in
// its history. `now` decides the age of the newest version and the new
// version's stamp.
base::Status write_note(std::string_view path, std::string_view content,
                        base::TimePoint now = std::chrono::system_clock::now());

// A page's save: nothing when the file already holds `content`, kConflict when
// it no longer holds `expected` (the text the page's draft was based on), else
// write_note.
base::Status save_note(std::string_view path, std::string_view content, std::string_view expected,
                       base::TimePoint now = std::chrono::system_clock::now());

} // namespace twe::library
