#pragma once

#include "core/base/error.h"
#include "core/library/records.h"

#include <string>
#include <string_view>
#include <vector>

namespace twe::library {

// The kept versions of the note at `path`, newest first.
base::Result<std::vector<NoteVersionInfo>> list_note_versions(std::string_view path);

// The text of one version. `version_id` may carry surrounding blanks and
// trailing ".md"; "无效的版本 id" for an id that could leave `versions`,
// "版本不存在" when no such regular file exists.
base::Result<std::string> read_note_version(std::string_view path, std::string_view version_id);

// Makes a version the note's text again, without a conflict check; the text
// it replaces is kept by the usual rules. Returns the restored text.
base::Result<std::string> restore_note_version(std::string_view path, std::string_view version_id);

} // namespace twe::library
