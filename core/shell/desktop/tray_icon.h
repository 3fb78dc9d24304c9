#pragma once

#include "core/base/error.h"
#include "core/shell/platform.h"

#include <functional>
#include <string>

typedef struct _AppIndicator AppIndicator;

namespace twe::shell::desktop {

// The status-notifier item with its two-entry menu. Without a tray host on the
// desktop it exists but shows nowhere.
class TrayIcon {
public:
  // `activated` gets a menu item's id; a middle click activates the show / hide item.
  explicit TrayIcon(std::function<void(const std::string& id)> activated);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  bool exists() const { return indicator_ != nullptr; }
  base::Status create(const TrayLabels& labels);
  void remove();

private:
  std::function<void(const std::string&)> activated_;
  AppIndicator* indicator_ = nullptr;
};

} // namespace twe::shell::desktop
