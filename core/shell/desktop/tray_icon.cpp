/*
 * Builds a status-notifier tray item with a show entry and a quit entry, with a separator between
 * them. Each entry's signal carries a heap MenuItem holding the TrayIcon and the entry id, deleted
 * when the signal's closure goes; activating an entry passes that id to `activated_`. A secondary
 * activation calls `toggle_`. create does nothing while an indicator exists. remove, also run by
 * the destructor, sets the item passive and releases it.
 */
#include "core/shell/desktop/tray_icon.h"

#include "core/shell/desktop/app_icon.h"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <string_view>

namespace twe::shell::desktop {
namespace {

constexpr const char* kTrayId = "tarnwick-editor-tray";

// The data of one menu entry's signal. `tray` is dereferenced on every activation, so the TrayIcon
// has to outlive the menu's signals.
struct MenuItem {
  TrayIcon* tray;
  std::string id;
};

} // namespace

TrayIcon::TrayIcon(std::function<void(const std::string&)> activated, std::function<void()> toggle)
    : activated_(std::move(activated)), toggle_(std::move(toggle)) {}

TrayIcon::~TrayIcon() {
  remove();
}

base::Status TrayIcon::create(const TrayLabels& labels) {
  if (indicator_)
    return {};
  // The status-notifier host loads the image from a file.
  auto icon = app_icon_file();
  if (!icon)
    return base::fail("无法加载托盘图标：" + icon.error().text());

  GtkWidget* menu = gtk_menu_new();
  // This array sets the menu order. The separator goes in just before the quit entry.
  const std::pair<const char*, const std::string*> items[] = {{"tray-show", &labels.show},
                                                              {"tray-quit", &labels.quit}};
  for (const auto& [id, label] : items) {
    if (std::string_view(id) == "tray-quit")
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
    GtkWidget* item = gtk_menu_item_new_with_label(label->c_str());
    g_signal_connect_data(
        item, "activate",
        G_CALLBACK(+[](GtkMenuItem*, MenuItem* entry) { entry->tray->activated_(entry->id); }),
        new MenuItem{this, id},
        [](gpointer data, GClosure*) { delete static_cast<MenuItem*>(data); }, GConnectFlags(0));
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  gtk_widget_show_all(menu);

  indicator_ = app_indicator_new(kTrayId, icon->c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  // On failure the built menu is destroyed and `indicator_` stays null, so a later create starts
  // over.
  if (!indicator_) {
    gtk_widget_destroy(menu);
    return base::fail("无法创建托盘：the status-notifier item could not be made");
  }
  app_indicator_set_title(indicator_, "TarnwickEditor");
  app_indicator_set_menu(indicator_, GTK_MENU(menu));
  g_signal_connect_swapped(indicator_, "secondary-activate",
                           G_CALLBACK(+[](TrayIcon* self) { self->toggle_(); }), this);
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
  return {};
}

void TrayIcon::remove() {
  if (!indicator_)
    return;
  // Passive status hides the item before the reference is dropped.
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_PASSIVE);
  g_object_unref(indicator_);
  indicator_ = nullptr;
}

} // namespace twe::shell::desktop
