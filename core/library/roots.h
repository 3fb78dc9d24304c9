#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <functional>

namespace twe::library {

// Creates `path` and any missing parent directories (mode 0777 before the
// umask). An existing directory is success; an existing entry of another kind
// fails with the operating system's error.
base::Status create_dir_all(const std::filesystem::path& path);

// Builds the content of a new directory inside `stage`.
using StageFill = std::function<base::Status(const std::filesystem::path& stage)>;

// Creates the directory `target` whole or not at all: its parent directories
// are created as needed, a staging directory ".twe-initialize-" + UUID is made
// beside it and filled by `fill` (when given), then renamed to `target`. On
// failure the stage is removed. "无效笔记库位置" when `target` has no parent.
base::Status create_staged(const std::filesystem::path& target, const StageFill& fill);

// Makes sure the notebooks root and the trash root exist. A missing notebooks
// root is created through a stage; an existing entry of any kind is left alone.
base::Status ensure_roots();

} // namespace twe::library
