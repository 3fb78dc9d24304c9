/*
 * Builds the first-run sample library from files embedded at build time. fill_sample_library goes
 * through kNotes in order. For each note, add_notebooks walks the notebook path, creating each
 * directory with default metadata and appending it to its parent's order file. add_note then
 * writes the note package, appends the note to its notebook's order and, when asked, copies the
 * logo into the package's assets. sample_file unpacks embedded texts and normalise_line_ends gives
 * them LF line ends.
 */
#include "core/library/sample_library.h"

#include "core/base/try.h"
#include "core/embed/embedded_file.h"
#include "core/library/atomic_write.h"
#include "core/library/metadata.h"
#include "core/library/note_package.h"
#include "core/library/roots.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

// Generated at build time from core/library/sample.
namespace twe::library::sample {
extern const embed::EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;
} // namespace twe::library::sample

namespace twe::library {
namespace {

namespace fs = std::filesystem;

// Order matters: each note and each notebook it names is appended last to an order file, so this
// array's order is the display order.
constexpr SampleNote kNotes[] = {
    {"开始使用", "从这里开始", "1-start-here.md", false},
    {"开始使用", "编辑与排版示例", "2-editing.md", false},
    {"开始使用", "图片、公式与资料", "3-images-math.md", true},
    {"开始使用", "保存、导入与备份", "4-saving-backup.md", false},
    {"工作与计划", "每周计划", "5-weekly-plan.md", false},
    {"工作与计划/项目示例", "项目简报", "6-project-brief.md", false},
    {"工作与计划/项目示例", "会议记录", "7-meeting-notes.md", false},
    {"学习与记录", "阅读笔记", "8-reading-notes.md", false},
    {"学习与记录", "每日复盘", "9-daily-review.md", false},
};

constexpr std::string_view kLogo = "editor-logo.png";

// Walks down `path` from `root`, listing each notebook last in its parent's
// order file and giving it the default metadata; the notebook's directory.
base::Result<fs::path> add_notebooks(const fs::path& root, std::string_view path) {
  fs::path current = root;
  // For "a/b", the first pass takes "a" and sets start past the slash. The second takes "b" with
  // end clamped to the size by std::min, and start = size + 1 ends the loop.
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string name(path.substr(start, end - start));
    start = end + 1;

    // The name enters the parent's order file before current descends into the new directory.
    auto order = TWE_TRY(read_order_for_update(current));
    append_order_item(order.notebooks, name);
    TWE_TRY(write_order(current, order));
    current /= name;
    TWE_TRY(create_dir_all(current));
    // The default metadata is written on every walk through a notebook, even one made for an
    // earlier note.
    TWE_TRY(write_meta(current, NotebookMeta{}));
  }
  return current;
}

base::Status add_note(const fs::path& notebook, const SampleNote& note) {
  const std::string name(note.name);
  const fs::path package = notebook / name;
  TWE_TRY(create_dir_all(package));
  // Whatever line ends the embedded text has, the note is stored with LF only.
  const std::string text = normalise_line_ends(sample_file(note.text_file));
  TWE_TRY(atomic_write(package / (name + ".md"), text));
  TWE_TRY(ensure_note_package(package));
  auto order = TWE_TRY(read_order_for_update(notebook));
  append_order_item(order.notes, name);
  TWE_TRY(write_order(notebook, order));
  if (!note.with_logo) {
    return {};
  }
  const fs::path assets = package / "assets";
  TWE_TRY(create_dir_all(assets));
  return atomic_write(assets / kLogo, sample_file(kLogo));
}

} // namespace

std::span<const SampleNote> sample_notes() {
  return kNotes;
}

std::string normalise_line_ends(std::string_view text) {
  std::string normalised;
  normalised.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      normalised += text[i];
      continue;
    }
    normalised += '\n';
    // A CR directly followed by LF consumes both, so "a\r\nb\rc" becomes "a\nb\nc".
    if (i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
    }
  }
  return normalised;
}

std::string sample_file(std::string_view name) {
  // Embedded files are looked up with a leading slash: "1-start-here.md" is found as
  // "/1-start-here.md".
  const std::string path = "/" + std::string(name);
  const embed::EmbeddedFile* file =
      embed::find_file({sample::kEmbeddedFiles, sample::kEmbeddedFileCount}, path);
  auto bytes = file != nullptr ? embed::unpack(*file) : std::nullopt;
  if (!bytes) {
    // A missing embedded file is a build fault, so it is thrown rather than returned as a status.
    throw std::logic_error("sample file not embedded: " + path);
  }
  return std::move(*bytes);
}

base::Status fill_sample_library(const fs::path& stage) {
  for (const SampleNote& note : kNotes) {
    const auto notebook = TWE_TRY(add_notebooks(stage, note.notebook));
    TWE_TRY(add_note(notebook, note));
  }
  return {};
}

} // namespace twe::library
