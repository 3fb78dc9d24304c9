#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace twe::fault {

// One intercepted call: the function (open, openat, opendir, write, fsync,
// syncfs, rename, renameat2, mkdir, mkdirat, unlink, unlinkat, rmdir or
// remove: every function of these kinds that the core and the parts of
// libstdc++ it uses call; and read and lstat of the files of settings only,
// `.order.json`, `.notebook.json`, `.note.json` and `app-prefs.json`, so that
// reading a note or a backup does not multiply the points) and the path it
// named, or the path behind its descriptor.
struct Traced {
  std::string function;
  std::string target;
};

// What happened between arm and disarm.
struct Report {
  std::size_t calls = 0;     // intercepted calls made while armed, in every thread
  bool fired = false;        // whether call number `fail_at` was reached and failed
  Traced failed;             // that call
  std::vector<Traced> trace; // every call, when tracing was asked for
};

// From now on counts the intercepted calls of all threads; call number
// `fail_at` (from 1; 0 for none) fails with `error`. A write failing with
// ENOSPC that has more than one byte to write first writes half of them and
// reports that, and the next write to that descriptor fails, as on a file
// system that fills up.
void arm(std::size_t fail_at, int error, bool trace = false);

// Stops counting and failing; what happened since arm.
Report disarm();

} // namespace twe::fault
