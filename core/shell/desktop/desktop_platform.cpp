/*
 * The two DesktopPlatform members that need more than a one-line forward. Both look the window up
 * by label and fail when it is gone.
 */
#include "core/shell/desktop/desktop_platform.h"

#include "core/shell/desktop/pdf_printer.h"

namespace twe::shell::desktop {

base::Status DesktopPlatform::destroy_window(const std::string& label) {
  if (!windows_.destroy(label))
    return base::fail("window `" + label + "` is already closed");
  return {};
}

void DesktopPlatform::print_to_pdf(const std::string& label, const std::filesystem::path& file,
                                   std::function<void(base::Status)> done) {
  WebKitWebView* view = windows_.view(label);
  if (!view)
    return done(base::fail("导出窗口已关闭"));
  print_view_to_pdf(view, file, std::move(done));
}

} // namespace twe::shell::desktop
