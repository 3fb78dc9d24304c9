/*
 * Defines every command a page can call: a name, an argument schema from one of the ArgInfo
 * arrays, a run function returning Result<Json>, and flags (mode, lock, roots, changes,
 * path_change). The dispatcher finds a command by name and runs it. Most run functions unpack
 * Arguments, call one function from the library, sync or transfer code, and pass its Result
 * through answer, which turns a failure into the returned error and a value into JSON. Commands
 * that touch windows, the tray or printing reach them through the CallContext's platform, moving
 * that work to the event-loop thread where needed.
 */
#include "core/shell/command_table.h"

#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/appearance.h"
#include "core/library/copy_draft.h"
#include "core/library/create_items.h"
#include "core/library/listing.h"
#include "core/library/note_assets.h"
#include "core/library/note_content.h"
#include "core/library/note_versions.h"
#include "core/library/paths.h"
#include "core/library/records.h"
#include "core/library/rename_move.h"
#include "core/library/reorder.h"
#include "core/library/revision.h"
#include "core/library/trash.h"
#include "core/library/window_drafts.h"
#include "core/shell/app_prefs.h"
#include "core/shell/arguments.h"
#include "core/shell/dispatcher.h"
#include "core/shell/lifecycle.h"
#include "core/shell/reveal.h"
#include "core/shell/tray.h"
#include "core/sync/sync_library.h"
#include "core/transfer/export/pdf_export.h"
#include "core/transfer/markdown/image_localisation.h"
#include "core/transfer/search/search.h"
#include "core/transfer/transfer_library.h"

#include <sys/stat.h>

#include <algorithm>
#include <future>
#include <memory>
#include <type_traits>
#include <vector>

namespace twe::shell {
namespace {

using base::Json;
using base::Result;
using A = const Arguments&;
using C = const CallContext&;

// Only std::vector counts as a list here; any other container goes to the to_json branch of
// to_answer and needs its own to_json overload.
template <class T> struct IsList : std::false_type {};
template <class T> struct IsList<std::vector<T>> : std::true_type {};

// What a page gets for a value of the core: a text as a string, a record as
// its JSON object (to_json beside its type), a list as an array of them.
template <class T> Json to_answer(T value) {
  // A std::string becomes a JSON string directly, since to_json is not used for plain text. For
  // example, a returned "Work/Ideas" goes out as the JSON string "Work/Ideas".
  if constexpr (std::is_same_v<T, std::string>) {
    return Json(std::move(value));
  } else if constexpr (IsList<T>::value) {
    // Each element goes through to_json rather than to_answer, so a vector of strings or a nested
    // vector would need a to_json overload for its element type.
    Json list = Json::array();
    for (const auto& item : value) {
      list.push_back(to_json(item));
    }
    return list;
  } else {
    return to_json(value);
  }
}

// The answer of a core result: null for a Status, else its value's.
template <class T> Result<Json> answer(Result<T> result) {
  // For a Status, TWE_TRY returns the error early; on success the page gets JSON null.
  if constexpr (std::is_void_v<T>) {
    TWE_TRY(std::move(result));
    return Json(nullptr);
  } else {
    // TWE_TRY unwraps the value or returns the failure, so a failed call never reaches to_answer.
    return to_answer(TWE_TRY(std::move(result)));
  }
}

// The dispatcher has taken the storage lock and ensured the roots already.
Result<Json> list_notebooks(A, C) {
  // A failure to find the root is returned as the command's error before any scan starts.
  const auto root = TWE_TRY(library::notebooks_root());
  return answer(library::scan_notebooks(root, std::nullopt));
}

// Journals hold what a page wrote; a crash may have cut one inside a character.
Result<Json> read_window_drafts(A args, C) {
  // The answer is an array of {label, journal} objects, one for each window draft that was read;
  // an absent "label" argument is passed on as nullopt.
  Json list = Json::array();
  for (auto& window : TWE_TRY(library::read_window_drafts(args.optional("label")))) {
    list.push_back({{"label", window.label}, {"journal", base::utf8_lossy(window.journal)}});
  }
  return list;
}

// A page writes its own window's journal; another label is named only to take
// a draft out of the journal of a window that is gone.
Result<Json> write_window_drafts(A args, C call) {
  // Without a "label" argument the draft goes to the journal of the calling window.
  const auto label = args.optional("label").value_or(call.window);
  return answer(
      library::write_window_drafts(label, args.string("record"), args.boolean("replace")));
}

// The root path's native bytes go through utf8_lossy so that a path that is not valid UTF-8 can
// still be returned as a JSON string.
Result<Json> library_root_path(A, C) {
  const auto root = TWE_TRY(library::notebooks_root());
  return Json(base::utf8_lossy(root.native()));
}

// The second field is left as an empty outer optional, so the stored colour is not touched; only
// the icon changes.
library::AppearanceChange icon_change(A args) {
  return {args.string("icon"), {}};
}

// An absent colour is given too: it clears the stored one.
library::AppearanceChange color_change(A args) {
  // std::in_place makes the outer optional engaged even when colorHex is absent, so the inner
  // nullopt reaches the library as a colour to clear rather than as no change.
  return {std::nullopt,
          std::optional<std::optional<std::string>>(std::in_place, args.optional("colorHex"))};
}

// Starting from color_change keeps its colour rule, including clearing on an absent colorHex, and
// then the icon is added, so both fields change at once.
library::AppearanceChange full_change(A args) {
  library::AppearanceChange change = color_change(args);
  change.icon = args.string("icon");
  return change;
}

// The template argument chooses which fields change, so icon, colour and full appearance commands
// share one body; set_notebook below does the same for notebooks.
template <library::AppearanceChange (*change)(A)> Result<Json> set_note(A args, C) {
  return answer(library::set_note_appearance(args.string("path"), change(args)));
}

template <library::AppearanceChange (*change)(A)> Result<Json> set_notebook(A args, C) {
  return answer(library::set_notebook_appearance(args.string("path"), change(args)));
}

// Runs on a worker: the print itself happens on the event-loop thread, which
// this thread waits for.
Result<Json> save_pdf(A args, C call) {
  // The callback handed to transfer::save_pdf: for each file it asks the main thread to print the
  // calling window and blocks until the print reports its Status.
  auto print = [&call](const std::filesystem::path& file) {
    // The promise sits behind a shared pointer so that both the main-thread lambda and the
    // completion lambda can hold it and still be copied.
    auto outcome = std::make_shared<std::promise<base::Status>>();
    auto result = outcome->get_future();
    // The window label and file are captured by value because the lambda runs later, on the
    // event-loop thread.
    call.platform.run_on_main([&platform = call.platform, window = call.window, file, outcome] {
      platform.print_to_pdf(window, file,
                            [outcome](base::Status status) { outcome->set_value(status); });
    });
    // The worker waits here; the Status that print_to_pdf reports becomes this call's return
    // value.
    return result.get();
  };
  return answer(transfer::save_pdf(args.string("destination"), print));
}

Result<Json> set_app_language(A args, C call) {
  const std::string& language = args.string("language");
  // Only these two codes are accepted; any other value fails before the stored preferences are
  // read or written.
  if (language != "en" && language != "zh-CN") {
    return base::fail("Unsupported language");
  }
  AppPrefs prefs = TWE_TRY(read_app_prefs_for_update());
  prefs.language = language;
  TWE_TRY(write_app_prefs(prefs));
  // Recreated so that its menu carries the new language.
  call.platform.remove_tray_icon();
  if (prefs.menu_bar_icon_enabled) {
    return answer(ensure_tray_icon(call.platform));
  }
  return Json(nullptr);
}

Result<Json> reveal_in_finder(A args, C) {
  const std::string& path = args.string("path");
  // An empty path stands for the library root; any other path is resolved as a notebook path.
  const auto target =
      TWE_TRY(path.empty() ? library::notebooks_root() : library::notebook_path(path));
  struct stat info;
  // A target that does not exist fails here, before the file manager is asked to show it.
  if (::stat(target.c_str(), &info) != 0) {
    return base::fail("路径不存在");
  }
  return answer(reveal_in_file_manager(target));
}

// Tells every window the sync's state, and the library's change when there
// was one, so that open windows look at the disk at once.
void announce_sync(Platform& platform, bool changed) {
  // The status is read once on the calling thread; without a status the payload is the literal
  // JSON null.
  const auto status = sync::sync_status();
  const std::string payload = status ? base::dump_compact(sync::to_json(*status)) : "null";
  // Payload and flag are captured by value, since emission happens later on the main thread for
  // the windows open at that moment. Each window gets the library-synced event before the status
  // event.
  platform.run_on_main([&platform, payload, changed] {
    for (const auto& label : platform.window_labels()) {
      if (changed) {
        platform.emit_to(label, "twe-library-synced", "null");
      }
      platform.emit_to(label, "twe-sync-status", payload);
    }
  });
}

// Runs on a worker and takes the storage lock only for its local steps.
Result<Json> sync_now(A, C call) {
  // This command is marked lock = false, so it runs without the dispatcher holding the storage
  // lock.
  auto outcome = sync::sync_now();
  // The windows are told before any error is returned, so they see the new sync state even after a
  // failed sync; changed is true only for a successful sync that changed the library.
  announce_sync(call.platform, outcome && outcome->changed);
  // The lifecycle may be absent from the call context; only when it is present is it told, on the
  // main thread, that the sync finished.
  if (call.lifecycle != nullptr) {
    call.platform.run_on_main([lifecycle = call.lifecycle] { lifecycle->sync_finished(); });
  }
  // A failed sync is returned as the command's error only after the announcement and the lifecycle
  // notice.
  return to_json(TWE_TRY(std::move(outcome)).status);
}

Result<Json> sync_configure(A args, C call) {
  // autoMinutes is clamped to the range from -1 to 1048576 (1 << 20) before the cast, so it fits
  // an int: 5000000 becomes 1048576 and -10 becomes -1.
  const auto status = TWE_TRY(sync::sync_configure(
      args.string("remote"),
      static_cast<int>(std::clamp<std::int64_t>(args.integer("autoMinutes"), -1, 1 << 20)),
      args.optional("token")));
  // No library change is announced here, only the new sync status.
  announce_sync(call.platform, false);
  return to_json(status);
}

using enum ArgType;

// Argument schemas: names and types the dispatcher checks before a run function reads them through
// Arguments. Several commands share one array, such as kPath.
constexpr ArgInfo kPath[] = {{"path", String}};
constexpr ArgInfo kPathDigest[] = {{"path", String}, {"digest", String}};
constexpr ArgInfo kWindowLabel[] = {{"label", OptionalString}};
constexpr ArgInfo kWindowDrafts[] = {
    {"label", OptionalString}, {"record", String}, {"replace", Boolean}};
constexpr ArgInfo kWriteNote[] = {
    {"path", String}, {"content", String}, {"expectedContent", String}};
constexpr ArgInfo kPathVersion[] = {{"path", String}, {"versionId", String}};
constexpr ArgInfo kCreateNote[] = {{"notebookPath", String}, {"title", OptionalString}};
constexpr ArgInfo kCreateNotebook[] = {{"preferredName", OptionalString},
                                       {"parentPath", OptionalString}};
constexpr ArgInfo kRenameNote[] = {{"path", String}, {"newTitle", String}};
constexpr ArgInfo kRenameNotebook[] = {{"path", String}, {"newName", String}};
constexpr ArgInfo kMoveNote[] = {{"path", String}, {"toNotebookPath", String}};
constexpr ArgInfo kMoveNotebook[] = {
    {"path", String}, {"toParentPath", OptionalString}, {"beforeNotebookPath", OptionalString}};
constexpr ArgInfo kReorderNotebooks[] = {{"parentPath", OptionalString}, {"ordered", Strings}};
constexpr ArgInfo kReorderNotes[] = {{"notebookPath", String}, {"ordered", Strings}};
constexpr ArgInfo kIcon[] = {{"path", String}, {"icon", String}};
constexpr ArgInfo kColor[] = {{"path", String}, {"colorHex", OptionalString}};
constexpr ArgInfo kAppearance[] = {
    {"path", String}, {"icon", String}, {"colorHex", OptionalString}};
constexpr ArgInfo kCopyDraft[] = {{"path", String}, {"title", String}, {"content", String}};
constexpr ArgInfo kId[] = {{"id", String}};
constexpr ArgInfo kStoreAsset[] = {{"notePath", String}, {"sourcePath", String}};
constexpr ArgInfo kQuery[] = {{"query", String}};
constexpr ArgInfo kTransfer[] = {
    {"operation", String}, {"paths", Strings}, {"targetNotebookPath", OptionalString}};
constexpr ArgInfo kDestination[] = {{"destination", String}};
// All three fields of finish_close are required, unlike the optional label of the window-draft
// commands.
constexpr ArgInfo kFinishClose[] = {{"quit", Boolean}, {"requestId", String}, {"success", Boolean}};
constexpr ArgInfo kLanguage[] = {{"language", String}};
constexpr ArgInfo kEnabled[] = {{"enabled", Boolean}};
constexpr ArgInfo kSyncConfigure[] = {
    {"remote", String}, {"autoMinutes", Integer}, {"token", OptionalString}};

// Each entry names its command and run function; args, mode, lock, roots, changes and path_change
// are set only where an entry needs them. Async commands are those that do slow work, such as
// search, import and PDF output.
constexpr CommandInfo kCommands[] = {
    {.name = "list_notebooks", .run = list_notebooks, .roots = true},
    // A fingerprint of what the listings read, so a page can skip an unchanged library.
    {.name = "library_revision",
     .run = [](A, C) { return answer(library::library_revision()); },
     .roots = true},
    {.name = "read_note",
     .args = kPath,
     .run = [](A args, C) { return answer(library::read_note(args.string("path"))); }},
    // The watch for changes made elsewhere: the text only when it is not the one the page knows.
    {.name = "read_note_if_changed",
     .args = kPathDigest,
     .run =
         [](A args, C) {
           // The library gets the path and the digest the page already holds.
           return answer(library::read_note_if_changed(args.string("path"), args.string("digest")));
         }},
    {.name = "write_note",
     .args = kWriteNote,
     .run =
         [](A args, C) {
           // The content the page expects on disk goes to save_note together with the new text.
           return answer(library::save_note(args.string("path"), args.string("content"),
                                            args.string("expectedContent")));
         },
     .changes = true},
    {.name = "list_note_versions",
     .args = kPath,
     .run = [](A args, C) { return answer(library::list_note_versions(args.string("path"))); }},
    {.name = "read_note_version",
     .args = kPathVersion,
     .run =
         [](A args, C) {
           return answer(library::read_note_version(args.string("path"), args.string("versionId")));
         }},
    {.name = "restore_note_version",
     .args = kPathVersion,
     .run =
         [](A args, C) {
           return answer(
               library::restore_note_version(args.string("path"), args.string("versionId")));
         },
     .changes = true},
    {.name = "create_note",
     .args = kCreateNote,
     .run =
         [](A args, C) {
           return answer(library::create_note(args.string("notebookPath"), args.optional("title")));
         },
     .roots = true,
     .changes = true},
    {.name = "create_notebook",
     .args = kCreateNotebook,
     .run =
         [](A args, C) {
           return answer(library::create_notebook(args.optional("preferredName"),
                                                  args.optional("parentPath")));
         },
     .roots = true,
     .changes = true},
    {.name = "rename_note",
     .args = kRenameNote,
     .run =
         [](A args, C) {
           return answer(library::rename_note(args.string("path"), args.string("newTitle")));
         },
     .roots = true,
     .path_change = true,
     .changes = true},
    {.name = "rename_notebook",
     .args = kRenameNotebook,
     .run =
         [](A args, C) {
           return answer(library::rename_notebook(args.string("path"), args.string("newName")));
         },
     .roots = true,
     .path_change = true,
     .changes = true},
    {.name = "move_note",
     .args = kMoveNote,
     .run =
         [](A args, C) {
           return answer(library::move_note(args.string("path"), args.string("toNotebookPath")));
         },
     .roots = true,
     .path_change = true,
     .changes = true},
    {.name = "move_notebook",
     .args = kMoveNotebook,
     .run =
         [](A args, C) {
           return answer(library::move_notebook(args.string("path"), args.optional("toParentPath"),
                                                args.optional("beforeNotebookPath")));
         },
     .roots = true,
     .path_change = true,
     .changes = true},
    {.name = "reorder_notebooks",
     .args = kReorderNotebooks,
     .run =
         [](A args, C) {
           return answer(
               library::reorder_notebooks(args.optional("parentPath"), args.strings("ordered")));
         },
     .roots = true,
     .changes = true},
    {.name = "reorder_notes",
     .args = kReorderNotes,
     .run =
         [](A args, C) {
           return answer(
               library::reorder_notes(args.string("notebookPath"), args.strings("ordered")));
         },
     .roots = true,
     .changes = true},
    {.name = "set_note_icon",
     .args = kIcon,
     .run = set_note<icon_change>,
     .roots = true,
     .changes = true},
    {.name = "set_note_color",
     .args = kColor,
     .run = set_note<color_change>,
     .roots = true,
     .changes = true},
    {.name = "set_note_appearance",
     .args = kAppearance,
     .run = set_note<full_change>,
     .roots = true,
     .changes = true},
    {.name = "set_notebook_icon",
     .args = kIcon,
     .run = set_notebook<icon_change>,
     .roots = true,
     .changes = true},
    {.name = "set_notebook_color",
     .args = kColor,
     .run = set_notebook<color_change>,
     .roots = true,
     .changes = true},
    {.name = "set_notebook_appearance",
     .args = kAppearance,
     .run = set_notebook<full_change>,
     .roots = true,
     .changes = true},
    {.name = "copy_note_draft",
     .args = kCopyDraft,
     .run =
         [](A args, C) {
           // transfer::import_images is passed as a function, so the library's draft copy uses the
           // transfer code's image import.
           return answer(library::copy_note_draft(args.string("path"), args.string("title"),
                                                  args.string("content"), transfer::import_images));
         },
     .roots = true,
     .changes = true},
    {.name = "list_trash",
     .run = [](A, C) { return answer(library::list_trash()); },
     .roots = true},
    {.name = "move_note_to_trash",
     .args = kPath,
     .run = [](A args, C) { return answer(library::move_note_to_trash(args.string("path"))); },
     .roots = true,
     .changes = true},
    {.name = "move_notebook_to_trash",
     .args = kPath,
     .run = [](A args, C) { return answer(library::move_notebook_to_trash(args.string("path"))); },
     .roots = true,
     .changes = true},
    {.name = "restore_trash_item",
     .args = kId,
     .run = [](A args, C) { return answer(library::restore_trash_item(args.string("id"))); },
     .changes = true},
    {.name = "permanently_delete_trash_item",
     .args = kId,
     .run = [](A args,
               C) { return answer(library::permanently_delete_trash_item(args.string("id"))); },
     .changes = true},
    {.name = "empty_trash",
     .run = [](A, C) { return answer(library::empty_trash()); },
     .roots = true,
     .changes = true},
    {.name = "store_note_asset",
     .args = kStoreAsset,
     .run =
         [](A args, C) {
           return answer(
               library::store_note_asset(args.string("notePath"), args.string("sourcePath")));
         },
     .mode = Mode::Async,
     .roots = true,
     .changes = true},
    {.name = "search_notes",
     .args = kQuery,
     .run = [](A args, C) { return answer(transfer::search_notes(args.string("query"))); },
     .mode = Mode::Async,
     .roots = true},
    // Whether the roots are ensured depends on the operation; the body decides.
    {.name = "transfer_library",
     .args = kTransfer,
     .run =
         [](A args, C) {
           return answer(transfer::transfer_library(args.string("operation"), args.strings("paths"),
                                                    args.optional("targetNotebookPath")));
         },
     .mode = Mode::Async,
     .changes = true},
    {.name = "save_pdf", .args = kDestination, .run = save_pdf, .mode = Mode::Async, .lock = false},
    {.name = "finish_close",
     .args = kFinishClose,
     .run =
         [](A args, C call) {
           // Lifecycle's result is returned as is, without going through answer.
           return call.lifecycle->finish_close(call.window, args.boolean("quit"),
                                               args.string("requestId"), args.boolean("success"));
         },
     .lock = false},
    {.name = "set_app_language", .args = kLanguage, .run = set_app_language},
    {.name = "set_menu_bar_icon_enabled",
     .args = kEnabled,
     .run =
         [](A args, C call) {
           // sync_menu_bar_icon_enabled gets the platform, so it can create or remove the tray
           // icon as the flag changes.
           return answer(sync_menu_bar_icon_enabled(call.platform, args.boolean("enabled")));
         }},
    {.name = "reveal_in_finder", .args = kPath, .run = reveal_in_finder, .roots = true},
    {.name = "library_root_path", .run = library_root_path},
    {.name = "write_window_drafts",
     .args = kWindowDrafts,
     .run = write_window_drafts,
     .roots = true},
    {.name = "read_window_drafts", .args = kWindowLabel, .run = read_window_drafts},
    {.name = "sync_configure", .args = kSyncConfigure, .run = sync_configure},
    {.name = "sync_now", .run = sync_now, .mode = Mode::Async, .lock = false, .changes = true},
    {.name = "sync_status", .run = [](A, C) { return answer(sync::sync_status()); }, .lock = false},
};

} // namespace

// The span covers the static array, so it stays valid for the whole run of the program.
std::span<const CommandInfo> command_table() {
  return kCommands;
}

// A linear scan over the table that returns the first entry whose name matches; an unknown name
// gives nullptr.
const CommandInfo* find_command(std::string_view name) {
  for (const auto& command : kCommands) {
    if (command.name == name) {
      return &command;
    }
  }
  return nullptr;
}

} // namespace twe::shell
