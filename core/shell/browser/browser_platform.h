#pragma once

#include "core/shell/browser/event_streams.h"
#include "core/shell/main_loop.h"
#include "core/shell/platform.h"

#include <functional>

namespace twe::shell::browser {

// The browser host as the shell sees it: a window is an open event stream;
// there are no native windows and no tray to show.
class BrowserPlatform : public Platform {
public:
  BrowserPlatform(EventStreams& streams, std::function<void(int)> exit_request)
      : streams_(streams), exit_request_(std::move(exit_request)) {}

  std::vector<std::string> window_labels() const override { return streams_.labels(); }
  bool emit_to(const std::string& label, const std::string& event,
               const std::string& payload_json) override {
    return streams_.send(label, event, payload_json);
  }
  void run_on_main(std::function<void()> task) override { post_to_main_loop(std::move(task)); }
  std::optional<bool> is_window_visible(const std::string& label) override;
  void show_window(const std::string&) override {}
  void present_window(const std::string&) override {}
  void hide_window(const std::string&) override {}
  // Ends the window's event streams; the page is told by their end.
  base::Status destroy_window(const std::string& label) override;
  void request_exit(int code) override { exit_request_(code); }
  bool has_tray_icon() const override { return tray_; }
  base::Status create_tray_icon(const TrayLabels&) override {
    tray_ = true;
    return {};
  }
  void remove_tray_icon() override { tray_ = false; }
  // Pages print through the browser itself.
  void print_to_pdf(const std::string&, const std::filesystem::path&,
                    std::function<void(base::Status)> done) override {
    done(base::fail("浏览器中无法导出 PDF，请使用浏览器的打印功能"));
  }

private:
  EventStreams& streams_;
  std::function<void(int)> exit_request_;
  bool tray_ = false;
};

} // namespace twe::shell::browser
