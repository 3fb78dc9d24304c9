#pragma once

#include "core/shell/dispatcher.h"

namespace twe::shell {

// save_pdf: the calling window's page as a PDF file.
void bind_pdf_commands(Dispatcher& dispatcher);

} // namespace twe::shell
