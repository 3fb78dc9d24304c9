#include "core/transfer/import/markdown_import.h"

#include "core/base/files.h"
#include "core/base/messages.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/paths.h"
#include "core/library/roots.h"
#include "core/library/stage.h"
#include "core/transfer/backup/staged_files.h"
#include "core/transfer/import/import_list.h"
#include "core/transfer/import/import_reader.h"
#include "core/transfer/import/publish.h"
#include "core/transfer/import/stage_flusher.h"
#include "core/transfer/markdown/image_localisation.h"

#include <sys/stat.h>

#include <cerrno>
#include <set>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNoteMeta = R"({"icon":"document","colorHex":null})";

// The target must be a directory that is neither a note package nor inside one.
base::Status check_target(const fs::path& target) {
  struct stat status;
  if (::lstat(target.c_str(), &status) != 0) {
    return base::fail_last_os();
  }
  if (S_ISREG(status.st_mode)) {
    return base::fail(base::kTargetNotebookNotFound);
  }
  if (!S_ISDIR(status.st_mode)) {
    return base::fail(base::kLinkOrSpecialFile);
  }
  const auto root = TWE_TRY(library::notebooks_root());
  for (fs::path dir = target; dir != root && dir.has_relative_path(); dir = dir.parent_path()) {
    const fs::path name = dir.filename();
    if (name.empty() || name == "." || name == "..") {
      return base::fail("无效的笔记本路径");
    }
    if (TWE_TRY(looks_like_note(dir))) {
      return base::fail("请选择笔记本，不能导入到笔记内部");
    }
  }
  return {};
}

// The file name without its last extension; "无效文件名" when that leaves no
// usable name ("", "." or "..") or it is not UTF-8.
base::Result<std::string> file_stem(const fs::path& file) {
  const std::string name = file.filename().native();
  const std::string stem = name.substr(0, name.rfind('.'));
  if (stem.empty() || stem == "." || stem == ".." || !base::is_valid_utf8(stem)) {
    return base::fail(base::kInvalidFileName);
  }
  return stem;
}

// Makes the package directory for `stem` in `folder` at the first of the
// names `stem`, "stem 2", ... at which nothing exists. Only this import
// writes in its stage, and only directories, so making one fails with EEXIST
// exactly where something exists.
base::Result<std::string> make_package(const fs::path& folder, std::string_view stem) {
  int error = 0;
  std::string name = *base::first_free_name(stem, [&](const std::string& candidate) {
    error = ::mkdir((folder / candidate).c_str(), 0777) == 0 ? 0 : errno;
    return error != EEXIST;
  });
  if (error != 0) {
    return base::fail_os(error);
  }
  return name;
}

// Adds the file's size to `total`; checked before the file's text is used.
base::Status count_size(const fs::path& file, std::uint64_t& total) {
  struct stat status;
  if (::stat(file.c_str(), &status) != 0) {
    return base::fail_last_os();
  }
  total += static_cast<std::uint64_t>(status.st_size);
  if (total > byte_budget) {
    return base::fail("导入内容超过 256 MB");
  }
  return {};
}

// Staged files stay invisible until they are published, so they are written
// without a flush each; the whole stage is flushed before publishing, which
// makes them as durable as atomic writes would.
base::Status stage_note(const ImportItem& item, const ImportText& read, const fs::path& notebook,
                        std::uint64_t& total) {
  const auto& text = read.text;
  if (!text) {
    return std::unexpected(text.error());
  }
  auto parent = TWE_TRY(relative_parent(item));
  auto stem = TWE_TRY(file_stem(item.file));
  const fs::path folder = notebook / parent;
  auto name = TWE_TRY(make_package(folder, stem));
  const fs::path package = folder / name;
  for (const fs::path& dir : {package / "assets", package / "versions"}) {
    if (::mkdir(dir.c_str(), 0777) != 0) {
      return base::fail_last_os();
    }
  }
  auto localised =
      TWE_TRY(copy_images(*text, read.images, read.sources, package, total, CopyWrite::Staged));
  const fs::path text_file = package / (base::utf8_lossy(name) + ".md");
  TWE_TRY(write_staged_file(text_file, localised, Existing::Refuse));
  return write_staged_file(package / ".note.json", kNoteMeta, Existing::Refuse);
}

// Builds every note in `notebook`, with all sub-folders made before the first note.
base::Status stage_notes(const std::vector<ImportItem>& list, const fs::path& notebook) {
  if (::mkdir(notebook.c_str(), 0777) != 0) {
    return base::fail_last_os();
  }
  std::set<fs::path> made;
  for (const ImportItem& item : list) {
    auto parent = TWE_TRY(relative_parent(item));
    if (!made.insert(parent).second) {
      continue;
    }
    TWE_TRY(library::create_dir_all(notebook / parent));
  }
  ImportReader reader(list);
  std::uint64_t total = 0;
  for (std::size_t index = 0; index < list.size(); ++index) {
    const ImportItem& item = list[index];
    TWE_TRY(count_size(item.file, total));
    TWE_TRY(stage_note(item, reader.take(index), notebook, total));
  }
  return {};
}

// Moves the staged notebook's content into the target; on failure what was
// already moved is removed again.
base::Status publish_all(const fs::path& notebook, const fs::path& target) {
  Published published;
  auto done = publish(notebook, target, published);
  if (done) {
    done = flush_published(published);
  }
  if (!done) {
    roll_back(published);
  }
  return done;
}

} // namespace

base::Result<TransferResult> import_markdown(const std::vector<std::string>& chosen,
                                             std::string_view target_notebook_path) {
  const auto target = TWE_TRY(library::notebook_path(target_notebook_path));
  TWE_TRY(check_target(target));
  auto stage = TWE_TRY(library::Stage::create_in_library());
  std::vector<ImportItem> list;
  for (const std::string& path : chosen) {
    TWE_TRY(collect_chosen(path, list));
  }
  sort_import_list(list);
  if (list.empty()) {
    return base::fail("所选内容中没有 Markdown 文件");
  }
  auto flusher = TWE_TRY(StageFlusher::start(stage.path()));
  const fs::path notebook = stage.path() / "notebook";
  TWE_TRY(stage_notes(list, notebook));
  // The last flush makes every staged file durable before any of them
  // becomes visible in the library.
  TWE_TRY(flusher.finish());
  TWE_TRY(publish_all(notebook, target));
  return TransferResult{std::string(target_notebook_path), list.size()};
}

} // namespace twe::transfer
