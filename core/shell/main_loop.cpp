/*
 * Runs a task on the GLib main loop as a one-shot idle callback; GLib frees the heap copy of the
 * task through the destroy notifier once the source is removed.
 */
#include "core/shell/main_loop.h"

#include <glib.h>

namespace twe::shell {

void post_to_main_loop(std::function<void()> task) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

} // namespace twe::shell
