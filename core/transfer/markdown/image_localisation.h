#pragma once

#include "core/base/byte_budget.h"
#include "core/base/error.h"
#include "core/transfer/markdown/markdown_images.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twe::transfer {

using base::byte_budget;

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
// Where an image element leads, as far as the files tell before anything is
// copied: nowhere for a web or inline-data address, which stays as written,
// else the canonical path of the regular file to copy.
struct ImageSource {
  std::optional<std::filesystem::path> file;
};

// The image elements of a text in order, each checked against the files, up
// to the first that cannot be localised, which ends the list with its error.
using ImageSources = std::vector<base::Result<ImageSource>>;

// Checks the image elements of texts against the files they refer to. It
// only looks at files, so it may run ahead of the copying; each base
// directory is made canonical once.
class ImageResolver {
public:
  ImageSources resolve(const std::vector<ImageReference>& images,
                       const std::filesystem::path& markdown_file,
                       const std::filesystem::path& base_directory);

private:
  const std::filesystem::path& canonical_base(const std::filesystem::path& base_directory);

  std::map<std::filesystem::path, std::filesystem::path> canonical_bases_;
};

// The rest of import_images: copies the files of `sources`, the resolved
// `images` of `markdown`, into `package_directory`/assets, writing them as
// `mode` says, and returns the rewritten text; the first error in `sources`
// ends it when the copying gets there.
base::Result<std::string> copy_images(std::string_view markdown,
                                      const std::vector<ImageReference>& images,
                                      const ImageSources& sources,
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
