#pragma once

#include "core/base/error.h"

#include <filesystem>

namespace twe::shell {

// Shows `target` selected in the file manager (its D-Bus ShowItems call); where
// no file manager answers, opens the containing folder with the default handler.
// "无法在访达中打开" when neither works.
base::Status reveal_in_file_manager(const std::filesystem::path& target);

} // namespace twe::shell
