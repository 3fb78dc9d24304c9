#pragma once

#include <webkit2/webkit2.h>

namespace twe::shell::desktop {

// twe://app/… serves the embedded interface; twe-asset://local/<path> serves
// files of the application-support directory and nothing else.
void register_schemes(WebKitWebContext* context);

constexpr const char* kInterfaceUri = "twe://app/index.html";

} // namespace twe::shell::desktop
