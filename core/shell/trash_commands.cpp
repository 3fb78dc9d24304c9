/*
 * Binds the trash commands to the library's trash functions. Listing answers with an array of
 * records, and every other command answers null or the failed status. Items already in the trash
 * are named by their id, while items still in the library are named by their path.
 */
#include "core/shell/trash_commands.h"

#include "core/base/try.h"
#include "core/library/records.h"
#include "core/library/trash.h"

namespace twe::shell {
namespace {

using Json = nlohmann::ordered_json;

// Success becomes a null answer; a failure is passed back unchanged.
base::Result<Json> nothing(base::Status done) {
  TWE_TRY(done);
  return Json(nullptr);
}

// An empty trash answers an empty array rather than null.
base::Result<Json> list_trash(const Arguments&, const CallContext&) {
  auto items = TWE_TRY(library::list_trash());
  Json list = Json::array();
  for (const auto& item : items) {
    list.push_back(library::to_json(item));
  }
  return list;
}

base::Result<Json> move_note_to_trash(const Arguments& args, const CallContext&) {
  return nothing(library::move_note_to_trash(args.string("path")));
}

base::Result<Json> move_notebook_to_trash(const Arguments& args, const CallContext&) {
  return nothing(library::move_notebook_to_trash(args.string("path")));
}

// Restoring and permanent deletion take the trash item's id, unlike the move commands, which take
// a library path.
base::Result<Json> restore_trash_item(const Arguments& args, const CallContext&) {
  return nothing(library::restore_trash_item(args.string("id")));
}

base::Result<Json> permanently_delete_trash_item(const Arguments& args, const CallContext&) {
  return nothing(library::permanently_delete_trash_item(args.string("id")));
}

base::Result<Json> empty_trash(const Arguments&, const CallContext&) {
  return nothing(library::empty_trash());
}

} // namespace

void bind_trash_commands(Dispatcher& dispatcher) {
  dispatcher.bind("list_trash", list_trash);
  dispatcher.bind("move_note_to_trash", move_note_to_trash);
  dispatcher.bind("move_notebook_to_trash", move_notebook_to_trash);
  dispatcher.bind("restore_trash_item", restore_trash_item);
  dispatcher.bind("permanently_delete_trash_item", permanently_delete_trash_item);
  dispatcher.bind("empty_trash", empty_trash);
}

} // namespace twe::shell
