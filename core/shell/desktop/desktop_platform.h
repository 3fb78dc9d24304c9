/*
 * Adapts the shell's Platform interface to the desktop host by forwarding each call to the Windows
 * registry, the TrayIcon or the GLib main loop. The class holds references, not ownership, so the
 * Windows and TrayIcon objects must outlive it. Showing and presenting differ only in the flag
 * passed to Windows::show. An exit request is handed to the callback given at construction rather
 * than ending anything here.
 */
#pragma once

#include "core/shell/desktop/tray_icon.h"
#include "core/shell/desktop/windows.h"
#include "core/shell/main_loop.h"
#include "core/shell/platform.h"

namespace twe::shell::desktop {

// The desktop host as the shell sees it: GTK windows, the tray icon and the
// GLib main loop.
class DesktopPlatform : public Platform {
public:
  DesktopPlatform(Windows& windows, TrayIcon& tray, std::function<void(int)> exit_request)
      : windows_(windows), tray_(tray), exit_request_(std::move(exit_request)) {}

  std::vector<std::string> window_labels() const override { return windows_.labels(); }
  bool emit_to(const std::string& label, const std::string& event,
               const std::string& payload_json) override {
    return windows_.emit_to(label, event, payload_json);
  }
  // Work is queued with post_to_main_loop rather than run in place.
  void run_on_main(std::function<void()> task) override { post_to_main_loop(std::move(task)); }
  std::optional<bool> is_window_visible(const std::string& label) override {
    return windows_.is_visible(label);
  }
  void show_window(const std::string& label) override { windows_.show(label, false); }
  void present_window(const std::string& label) override { windows_.show(label, true); }
  void hide_window(const std::string& label) override { windows_.hide(label); }
  base::Status destroy_window(const std::string& label) override;
  void request_exit(int code) override { exit_request_(code); }
  bool has_tray_icon() const override { return tray_.exists(); }
  base::Status create_tray_icon(const TrayLabels& labels) override { return tray_.create(labels); }
  void remove_tray_icon() override { tray_.remove(); }
  void print_to_pdf(const std::string& label, const std::filesystem::path& file,
                    std::function<void(base::Status)> done) override;

private:
  Windows& windows_;
  TrayIcon& tray_;
  std::function<void(int)> exit_request_;
};

} // namespace twe::shell::desktop
