#pragma once

#include "core/base/error.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace twe::transfer {

// What one transfer operation or one copied draft may handle: 256 MiB.
inline constexpr std::uint64_t byte_budget = 268435456;

// How copied files are written: each durably with atomic_write, or, inside a
// stage that is flushed as a whole before it is published, in place without a
// flush of its own (nobody sees a staged file before that).
enum class CopyWrite { Durable, Staged };

// Copies the images that `markdown` refers to by relative or absolute file
// path into `package_directory`/assets and returns the text with those
// references rewritten to point there. Relative paths are resolved against
// the directory of `markdown_file`; an image must lie inside
// `base_directory`. Web addresses ("http://", "https://", "//") and inline
// "data:" addresses are left as they are. A file referred to several times is
// copied once. Every copied byte is added to `total`, which the caller shares
// across its whole operation and which may not exceed `byte_budget`. The
// first failing image ends the call; files already copied stay.
base::Result<std::string> import_images(std::string_view markdown,
                                        const std::filesystem::path& markdown_file,
                                        const std::filesystem::path& base_directory,
                                        const std::filesystem::path& package_directory,
                                        std::uint64_t& total);
// The same, writing the copies as `mode` says.
base::Result<std::string> import_images(std::string_view markdown,
                                        const std::filesystem::path& markdown_file,
                                        const std::filesystem::path& base_directory,
                                        const std::filesystem::path& package_directory,
                                        std::uint64_t& total, CopyWrite mode);

// Copies the regular file or directory tree at `source` to `destination`,
// creating missing directories; files are written as `mode` says. Each
// file's size is added to `total` before it is written, and a total above
// `byte_budget` fails. Symbolic links and special files are refused.
base::Status copy_tree(const std::filesystem::path& source,
                       const std::filesystem::path& destination, std::uint64_t& total,
                       CopyWrite mode = CopyWrite::Durable);

} // namespace twe::transfer
