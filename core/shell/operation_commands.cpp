/*
 * Binds the library's note and notebook operations to page commands. Each handler reads its named
 * arguments, calls one library function and turns the result into a JSON answer through one of
 * three shapes: a path string, a change record, or null. The appearance commands share two
 * templates, set_note and set_notebook. A builder function chosen at compile time decides which
 * parts of the appearance a command changes: the icon, the colour or both.
 */
#include "core/shell/operation_commands.h"

#include "core/base/try.h"
#include "core/library/appearance.h"
#include "core/library/copy_draft.h"
#include "core/library/create_items.h"
#include "core/library/rename_move.h"
#include "core/library/reorder.h"
#include "core/transfer/image_localisation.h"

namespace twe::shell {
namespace {

using Json = nlohmann::ordered_json;

// A failed result is passed back as the command's error; otherwise the answer is the path as a
// JSON string.
base::Result<Json> path_answer(base::Result<std::string> path) {
  return Json(TWE_TRY(std::move(path)));
}

// The dispatcher tells the other windows about a change from this record.
base::Result<Json> change_answer(base::Result<library::PathChange> change) {
  return library::to_json(TWE_TRY(std::move(change)));
}

// For operations that return only a status: success answers null, and failure passes the status
// back.
base::Result<Json> null_answer(base::Status done) {
  TWE_TRY(done);
  return Json(nullptr);
}

base::Result<Json> create_note(const Arguments& args, const CallContext&) {
  return path_answer(library::create_note(args.string("notebookPath"), args.optional("title")));
}

base::Result<Json> create_notebook(const Arguments& args, const CallContext&) {
  return path_answer(
      library::create_notebook(args.optional("preferredName"), args.optional("parentPath")));
}

base::Result<Json> rename_note(const Arguments& args, const CallContext&) {
  return change_answer(library::rename_note(args.string("path"), args.string("newTitle")));
}

base::Result<Json> rename_notebook(const Arguments& args, const CallContext&) {
  return change_answer(library::rename_notebook(args.string("path"), args.string("newName")));
}

base::Result<Json> move_note(const Arguments& args, const CallContext&) {
  return change_answer(library::move_note(args.string("path"), args.string("toNotebookPath")));
}

base::Result<Json> move_notebook(const Arguments& args, const CallContext&) {
  return change_answer(library::move_notebook(args.string("path"), args.optional("toParentPath"),
                                              args.optional("beforeNotebookPath")));
}

base::Result<Json> reorder_notebooks(const Arguments& args, const CallContext&) {
  return null_answer(
      library::reorder_notebooks(args.optional("parentPath"), args.strings("ordered")));
}

base::Result<Json> reorder_notes(const Arguments& args, const CallContext&) {
  return null_answer(library::reorder_notes(args.string("notebookPath"), args.strings("ordered")));
}

// The colour is left as an empty outer optional, so an icon command carries no colour part.
library::AppearanceChange icon_change(const Arguments& args) {
  return {args.string("icon"), {}};
}

// An absent colour is given too: it clears the stored one.
library::AppearanceChange color_change(const Arguments& args) {
  // The outer optional is filled in place, which marks the colour as part of the change even when
  // the inner one is empty. For example, a call without colorHex gives an outer optional holding
  // an empty inner one.
  return {std::nullopt,
          std::optional<std::optional<std::string>>(std::in_place, args.optional("colorHex"))};
}

// Starts from the colour change, so a missing colorHex behaves as it does in set_*_color, and then
// adds the icon.
library::AppearanceChange full_change(const Arguments& args) {
  library::AppearanceChange change = color_change(args);
  change.icon = args.string("icon");
  return change;
}

// Each binding below instantiates its own handler, with the builder fixed as a template argument,
// so a single handler signature serves icon, colour and full appearance changes.
template <library::AppearanceChange (*change)(const Arguments&)>
base::Result<Json> set_note(const Arguments& args, const CallContext&) {
  return null_answer(library::set_note_appearance(args.string("path"), change(args)));
}

template <library::AppearanceChange (*change)(const Arguments&)>
base::Result<Json> set_notebook(const Arguments& args, const CallContext&) {
  return null_answer(library::set_notebook_appearance(args.string("path"), change(args)));
}

// transfer::import_images is passed as a function for copy_note_draft to call. The answer is the
// path it returns.
base::Result<Json> copy_note_draft(const Arguments& args, const CallContext&) {
  return path_answer(library::copy_note_draft(args.string("path"), args.string("title"),
                                              args.string("content"), transfer::import_images));
}

} // namespace

// Command names are the strings pages send. Each name is bound to exactly one handler here.
void bind_operation_commands(Dispatcher& dispatcher) {
  dispatcher.bind("create_note", create_note);
  dispatcher.bind("create_notebook", create_notebook);
  dispatcher.bind("rename_note", rename_note);
  dispatcher.bind("rename_notebook", rename_notebook);
  dispatcher.bind("move_note", move_note);
  dispatcher.bind("move_notebook", move_notebook);
  dispatcher.bind("reorder_notebooks", reorder_notebooks);
  dispatcher.bind("reorder_notes", reorder_notes);
  dispatcher.bind("set_note_icon", set_note<icon_change>);
  dispatcher.bind("set_note_color", set_note<color_change>);
  dispatcher.bind("set_note_appearance", set_note<full_change>);
  dispatcher.bind("set_notebook_icon", set_notebook<icon_change>);
  dispatcher.bind("set_notebook_color", set_notebook<color_change>);
  dispatcher.bind("set_notebook_appearance", set_notebook<full_change>);
  dispatcher.bind("copy_note_draft", copy_note_draft);
}

} // namespace twe::shell
