#pragma once

#include "core/shell/platform.h"

namespace twe::shell {

// Runs once on the event-loop thread after the main window exists: under the
// storage lock (waiting while another running instance holds it) it removes
// the staging directories that crashed operations left behind
// (sweep_top_orphans; the hosts then run sweep_deep_orphans on a worker),
// prepares the library roots and writes the preferences back. It never fails: a library that cannot
// be prepared surfaces as the error of the first command that needs it, and a tray that cannot be
// made is simply not shown.
void run_setup_hook(Platform& platform);

} // namespace twe::shell
