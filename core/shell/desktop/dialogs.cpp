/*
 * Builds GTK native file choosers from a page's JSON options and reports the choice
 * asynchronously. Both entry points create the chooser; show then adds the page's filters,
 * heap-allocates a Pending holding the callback and the multiple flag, and connects it to the
 * response signal. on_response takes that Pending back, collects the chosen filenames, releases
 * the dialog and calls done. The option readers treat a missing or wrongly typed key as empty or
 * false instead of failing.
 */
#include "core/shell/desktop/dialogs.h"

#include <memory>
#include <string>

namespace twe::shell::desktop {
namespace {

std::string text_option(const nlohmann::json& options, const char* key) {
  auto found = options.find(key);
  // A missing key and a non-string value both give an empty string, so the c_str passed on to GTK
  // is never null.
  return found != options.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool flag_option(const nlohmann::json& options, const char* key) {
  auto found = options.find(key);
  return found != options.end() && found->is_boolean() && found->get<bool>();
}

void add_filters(GtkFileChooser* chooser, const nlohmann::json& options) {
  auto filters = options.find("filters");
  if (filters == options.end() || !filters->is_array())
    return;
  // Entries that are not objects are skipped. A filter with no string extensions is still added,
  // just with no patterns.
  for (const auto& entry : *filters) {
    if (!entry.is_object())
      continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_option(entry, "name").c_str());
    if (auto extensions = entry.find("extensions");
        extensions != entry.end() && extensions->is_array())
      for (const auto& extension : *extensions)
        if (extension.is_string())
          gtk_file_filter_add_pattern(filter, ("*." + extension.get<std::string>()).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

struct Pending {
  std::function<void(nlohmann::json)> done;
  bool multiple;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Taking ownership here frees the Pending when this handler returns, on every response, cancel
  // included.
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  nlohmann::json result;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    nlohmann::json paths = nlohmann::json::array();
    for (GSList* item = files; item; item = item->next)
      paths.push_back(static_cast<const char*>(item->data));
    g_slist_free_full(files, g_free);
    // An accepted multiple choice answers an array. A single choice answers the first path as a
    // string, or null if GTK gave none; any other response leaves null.
    if (pending->multiple)
      result = paths;
    else if (!paths.empty())
      result = paths.front();
  }
  // The dialog is released before done runs, so done must not touch it.
  g_object_unref(dialog);
  pending->done(std::move(result));
}

void show(GtkFileChooserNative* dialog, const nlohmann::json& options,
          std::function<void(nlohmann::json)> done, bool multiple) {
  add_filters(GTK_FILE_CHOOSER(dialog), options);
  auto* pending = new Pending{std::move(done), multiple};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

} // namespace

void show_open_dialog(GtkWindow* parent, const nlohmann::json& options,
                      std::function<void(nlohmann::json)> done) {
  const bool directory = flag_option(options, "directory");
  const bool multiple = flag_option(options, "multiple");
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      text_option(options, "title").c_str(), parent,
      directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr,
      nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), multiple);
  show(dialog, options, std::move(done), multiple);
}

void show_save_dialog(GtkWindow* parent, const nlohmann::json& options,
                      std::function<void(nlohmann::json)> done) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(text_option(options, "title").c_str(), parent,
                                  GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
  // An absolute suggestion selects that file. Anything else, such as "notes.pdf", only fills in
  // the name field.
  if (std::string suggested = text_option(options, "defaultPath"); !suggested.empty()) {
    if (suggested.starts_with('/'))
      gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog), suggested.c_str());
    else
      gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), suggested.c_str());
  }
  show(dialog, options, std::move(done), false);
}

} // namespace twe::shell::desktop
