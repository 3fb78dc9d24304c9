#pragma once

#include "core/base/error.h"

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>

namespace twe::shell::desktop {

// Prints the web view's page to `file` as PDF on A4 with margins of 18 mm top
// and bottom and 16 mm left and right, through GTK's file printer and without a
// dialog. `done` runs when the job has ended.
void print_view_to_pdf(WebKitWebView* view, const std::filesystem::path& file,
                       std::function<void(base::Status)> done);

} // namespace twe::shell::desktop
