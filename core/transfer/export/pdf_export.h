#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace twe::transfer {

// Prints the calling window's page into `file` as PDF and waits for the job to
// end; the error is the message to answer.
using PrintPage = std::function<base::Status(const std::filesystem::path& file)>;

// Writes the calling window's page to a new PDF file at `destination`: one
// export at a time in the process, printed to a hidden temporary file beside
// the destination, checked, then hard-linked into place so that nothing is ever
// overwritten. The temporary file never remains.
base::Status save_pdf(std::string_view destination, const PrintPage& print);

} // namespace twe::transfer
