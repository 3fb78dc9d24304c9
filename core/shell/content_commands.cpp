/*
 * Binds the note content and version commands. Each body reads its string arguments by key, calls
 * the library function for the same task and turns the result into the page's JSON answer. Reading
 * a note, reading a version and restoring a version all answer their text through text_answer.
 * write_note answers null once the save succeeds, and list_note_versions answers an array.
 */
#include "core/shell/content_commands.h"

#include "core/base/try.h"
#include "core/library/note_content.h"
#include "core/library/note_versions.h"
#include "core/library/records.h"

namespace twe::shell {
namespace {

using Json = nlohmann::ordered_json;

// Shared by the three commands whose library call yields text: the string becomes a JSON string.
base::Result<Json> text_answer(base::Result<std::string> text) {
  return Json(TWE_TRY(std::move(text)));
}

base::Result<Json> read_note(const Arguments& args, const CallContext&) {
  return text_answer(library::read_note(args.string("path")));
}

base::Result<Json> write_note(const Arguments& args, const CallContext&) {
  TWE_TRY(library::save_note(args.string("path"), args.string("content"),
                             args.string("expectedContent")));
  return Json(nullptr);
}

base::Result<Json> list_note_versions(const Arguments& args, const CallContext&) {
  auto versions = TWE_TRY(library::list_note_versions(args.string("path")));
  Json list = Json::array();
  // Each version is converted by library::to_json, so an empty history gives an empty array rather
  // than null.
  for (const auto& version : versions) {
    list.push_back(library::to_json(version));
  }
  return list;
}

base::Result<Json> read_note_version(const Arguments& args, const CallContext&) {
  return text_answer(library::read_note_version(args.string("path"), args.string("versionId")));
}

base::Result<Json> restore_note_version(const Arguments& args, const CallContext&) {
  return text_answer(library::restore_note_version(args.string("path"), args.string("versionId")));
}

} // namespace

void bind_content_commands(Dispatcher& dispatcher) {
  dispatcher.bind("read_note", read_note);
  dispatcher.bind("write_note", write_note);
  dispatcher.bind("list_note_versions", list_note_versions);
  dispatcher.bind("read_note_version", read_note_version);
  dispatcher.bind("restore_note_version", restore_note_version);
}

} // namespace twe::shell
