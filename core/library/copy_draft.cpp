/*
 * Copies draft content into a new note in the source note's notebook. copy_note_draft validates
 * the title, resolves the note and its parent notebook from the slash-separated path, and creates
 * a staging directory under app support. build_and_place localises images into that stage and
 * builds the package under a free name. It then moves the package into the notebook and appends it
 * to the notebook's order, returning the new note's path text.
 */
#include "core/library/copy_draft.h"

#include "core/base/byte_budget.h"
#include "core/base/files.h"
#include "core/base/messages.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/atomic_write.h"
#include "core/library/create_items.h"
#include "core/library/leading_heading.h"
#include "core/library/metadata.h"
#include "core/library/names.h"
#include "core/library/note_package.h"
#include "core/library/paths.h"
#include "core/library/roots.h"
#include "core/library/stage.h"

#include <sys/stat.h>

#include <system_error>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

struct Draft {
  fs::path package;  // the source note's package
  fs::path notebook; // the directory that receives the copy
  std::string notebook_text;
  std::string name; // trimmed title
};

// Builds the note in `stage`, moves it into the notebook and lists it there.
base::Result<std::string> build_and_place(const fs::path& stage, const Draft& draft,
                                          std::string_view content,
                                          ImageLocaliser localise_images) {
  if (content.size() > base::byte_budget) {
    return base::fail(base::kOperationTooLarge);
  }
  std::error_code error;
  // The canonical package path is used when it resolves; otherwise the path is kept as given. This
  // source is the base the localiser receives for the draft's images.
  fs::path source = fs::canonical(draft.package, error);
  if (error) {
    source = draft.package;
  }
  std::uint64_t total = content.size();
  auto text = TWE_TRY(localise_images(content, source / "draft.md", source, stage, total));
  // A name not yet taken in the notebook, derived from the trimmed title.
  const std::string final_name = base::free_name(draft.notebook, draft.name, base::Links::Follow);
  const fs::path built = stage / final_name;
  if (::mkdir(built.c_str(), 0777) != 0) {
    return base::fail_last_os();
  }
  // Assets are moved into the package only when localising left an assets directory in the stage.
  if (base::is_directory(stage / "assets", base::Links::Follow)) {
    TWE_TRY(base::rename_entry(stage / "assets", built / "assets"));
  }
  const fs::path markdown = note_markdown_path(built);
  TWE_TRY(atomic_write(markdown, text));
  sync_leading_heading(markdown, draft.name);
  TWE_TRY(ensure_note_package(built));
  TWE_TRY(create_dir_all(draft.notebook));
  TWE_TRY(ensure_notebook_meta(draft.notebook));
  // Read before the note arrives: an order that cannot be read stops the copy.
  auto order = TWE_TRY(read_order_for_update(draft.notebook));
  // The note is in the notebook before the order file is written, so a failed write_order leaves
  // the note in place but unlisted.
  TWE_TRY(base::rename_entry(built, draft.notebook / final_name));
  append_order_item(order.notes, final_name);
  TWE_TRY(write_order(draft.notebook, order));
  // For notebook "Work/Ideas" and final name "Plan" this returns "Work/Ideas/Plan".
  return draft.notebook_text + "/" + final_name;
}

} // namespace

base::Result<std::string> copy_note_draft(std::string_view path, std::string_view title,
                                          std::string_view content,
                                          ImageLocaliser localise_images) {
  TWE_TRY(validate_name(title));
  auto package = TWE_TRY(notebook_path(path));
  // "Work/Ideas/Plan" gives the notebook "Work/Ideas"; a path without '/' has no notebook and is
  // refused.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    return base::fail("笔记路径缺少笔记本");
  }
  const std::string notebook_text(path.substr(0, slash));
  auto notebook = TWE_TRY(notebook_path(notebook_text));
  auto support = TWE_TRY(app_support());
  const auto stage = TWE_TRY(Stage::create(support, ".twe-copy-"));
  // The title is trimmed here, after validate_name has accepted the untrimmed text.
  const Draft draft{package, notebook, notebook_text, std::string(base::trim_white_space(title))};
  return build_and_place(stage.path(), draft, content, localise_images);
}

} // namespace twe::library
