#pragma once

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace twe::shell::desktop {

// Native open and save dialogs. `options` is the page's request; `done` gets
// null when cancelled, else the chosen path (or paths, for a multiple choice).
void show_open_dialog(GtkWindow* parent, const nlohmann::json& options,
                      std::function<void(nlohmann::json)> done);
void show_save_dialog(GtkWindow* parent, const nlohmann::json& options,
                      std::function<void(nlohmann::json)> done);

} // namespace twe::shell::desktop
