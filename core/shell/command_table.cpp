#include "core/shell/command_table.h"

#include <array>

namespace twe::shell {
namespace {

using enum ArgType;

constexpr ArgInfo kPath[] = {{"path", String}};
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
constexpr ArgInfo kFinishClose[] = {{"quit", Boolean}, {"requestId", String}, {"success", Boolean}};
constexpr ArgInfo kLanguage[] = {{"language", String}};
constexpr ArgInfo kEnabled[] = {{"enabled", Boolean}};

constexpr Mode S = Mode::Sync;
constexpr Mode A = Mode::Async;

// name, arguments, mode, lock, roots, path change
constexpr std::array kCommands = std::to_array<CommandInfo>({
    {"list_notebooks", {}, S, true, true, false},
    // A fingerprint of what the listings read, so a page can skip an unchanged library.
    {"library_revision", {}, S, true, true, false},
    {"read_note", kPath, S, true, false, false},
    {"write_note", kWriteNote, S, true, false, false},
    {"list_note_versions", kPath, S, true, false, false},
    {"read_note_version", kPathVersion, S, true, false, false},
    {"restore_note_version", kPathVersion, S, true, false, false},
    {"create_note", kCreateNote, S, true, true, false},
    {"create_notebook", kCreateNotebook, S, true, true, false},
    {"rename_note", kRenameNote, S, true, true, true},
    {"rename_notebook", kRenameNotebook, S, true, true, true},
    {"move_note", kMoveNote, S, true, true, true},
    {"move_notebook", kMoveNotebook, S, true, true, true},
    {"reorder_notebooks", kReorderNotebooks, S, true, true, false},
    {"reorder_notes", kReorderNotes, S, true, true, false},
    {"set_note_icon", kIcon, S, true, true, false},
    {"set_note_color", kColor, S, true, true, false},
    {"set_note_appearance", kAppearance, S, true, true, false},
    {"set_notebook_icon", kIcon, S, true, true, false},
    {"set_notebook_color", kColor, S, true, true, false},
    {"set_notebook_appearance", kAppearance, S, true, true, false},
    {"copy_note_draft", kCopyDraft, S, true, true, false},
    {"list_trash", {}, S, true, true, false},
    {"move_note_to_trash", kPath, S, true, true, false},
    {"move_notebook_to_trash", kPath, S, true, true, false},
    {"restore_trash_item", kId, S, true, false, false},
    {"permanently_delete_trash_item", kId, S, true, false, false},
    {"empty_trash", {}, S, true, true, false},
    {"store_note_asset", kStoreAsset, A, true, true, false},
    {"search_notes", kQuery, A, true, true, false},
    // Whether the roots are ensured depends on the operation; the body decides.
    {"transfer_library", kTransfer, A, true, false, false},
    {"save_pdf", kDestination, A, false, false, false},
    {"finish_close", kFinishClose, S, false, false, false},
    {"set_app_language", kLanguage, S, true, false, false},
    {"set_menu_bar_icon_enabled", kEnabled, S, true, false, false},
    {"reveal_in_finder", kPath, S, true, true, false},
    {"library_root_path", {}, S, true, false, false},
});

} // namespace

const CommandInfo* find_command(std::string_view name) {
  for (const auto& command : kCommands)
    if (command.name == name)
      return &command;
  return nullptr;
}

} // namespace twe::shell
