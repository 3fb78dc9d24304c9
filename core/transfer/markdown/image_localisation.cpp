/*
 * Rewrites the image references of a Markdown text to point at copies inside a note package. Each
 * destination is percent-decoded and resolved against the Markdown file's folder to a canonical
 * regular file that must lie inside the canonical import base. Each distinct source is then copied
 * once, under "assets/<uuid>.<ext>", and only the outermost image elements are replaced. Resolving
 * and copying are separate calls, so a list of sources can be prepared ahead and copied later.
 * Web, data and protocol-relative addresses are left as written, and every copied byte counts
 * towards byte_budget.
 */
#include "core/transfer/markdown/image_localisation.h"

#include "core/base/files.h"
#include "core/base/messages.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/base/uuid.h"
#include "core/library/atomic_write.h"
#include "core/library/roots.h"
#include "core/library/text_file.h"
#include "core/transfer/backup/staged_files.h"
#include "core/transfer/markdown/markdown_images.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return std::nullopt;
}

// Two characters read as a hexadecimal byte; a plus sign may stand in front
// of a single digit.
std::optional<char> hex_byte(char first, char second) {
  // Examples: "41" gives the byte 0x41 and "+9" gives the byte 9; "4z" gives nothing.
  const auto low = hex_digit(second);
  if (!low) {
    return std::nullopt;
  }
  if (first == '+') {
    return static_cast<char>(*low);
  }
  const auto high = hex_digit(first);
  if (!high) {
    return std::nullopt;
  }
  return static_cast<char>(*high * 16 + *low);
}

// A "%" with fewer than two bytes after it is kept as it is.
base::Result<std::string> percent_decode(std::string_view destination) {
  std::string decoded;
  decoded.reserve(destination.size());
  for (std::size_t i = 0; i < destination.size(); ++i) {
    // A "%" within the last two characters is copied literally, e.g. "x%4" stays "x%4"; one
    // followed by two non-hex characters, such as "%zz", fails the image.
    if (destination[i] != '%' || i + 2 >= destination.size()) {
      decoded += destination[i];
      continue;
    }
    const auto byte = hex_byte(destination[i + 1], destination[i + 2]);
    if (!byte) {
      return base::fail("图片路径编码错误");
    }
    decoded += *byte;
    i += 2;
  }
  // Checked after decoding, because escapes can produce any byte.
  if (!base::is_valid_utf8(decoded)) {
    return base::fail("图片路径不是 UTF-8");
  }
  return decoded;
}

// Destinations matching these prefixes resolve to an empty ImageSource, which copy_images skips
// and leaves untouched in the text.
bool is_left_alone(std::string_view destination) {
  return destination.starts_with("http://") || destination.starts_with("https://") ||
         destination.starts_with("data:") || destination.starts_with("//");
}

// Component by component, so that /a/bc does not count as inside /a/b. An
// empty base holds nothing.
bool lies_inside(const fs::path& path, const fs::path& base) {
  // Example: base "/a/b" against path "/a/bc/x" fails at "bc" versus "b". Empty base components,
  // as from a trailing slash, are skipped.
  auto part = path.begin();
  bool any = false;
  for (const fs::path& component : base) {
    if (component.empty()) {
      continue;
    }
    if (part == path.end() || *part != component) {
      return false;
    }
    ++part;
    any = true;
  }
  return any;
}

// "assets/" + a new UUID + "." + the source's extension, or "bin" when it has
// none or it is not UTF-8.
std::string asset_reference(const fs::path& source) {
  // "photo.tar.gz" gives "gz" and "README" gives "bin"; substr drops the leading dot.
  const std::string dotted = source.extension().string();
  std::string extension = dotted.empty() ? "bin" : dotted.substr(1);
  if (!base::is_valid_utf8(extension)) {
    extension = "bin";
  }
  return "assets/" + base::new_uuid() + "." + extension;
}

// The raw text after "![" up to the first "]", formatting marks included.
std::string alternative_text(std::string_view element) {
  if (!element.starts_with("![")) {
    return "图片";
  }
  // The search starts after "![", so "![a *b*](x.png)" gives "a *b*".
  const std::size_t close = element.find(']', 2);
  if (close == std::string_view::npos) {
    return "图片";
  }
  return std::string(element.substr(2, close - 2));
}

struct Replacement {
  ByteRange range;
  std::string text;
};

// From the end, so that earlier ranges stay valid. An image inside another
// image's alternative text disappears with the outer element's
// replacement, so its own replacement is not applied.
std::string apply(std::string text, std::vector<Replacement> replacements) {
  // Stable, so ranges with the same start keep their order.
  std::stable_sort(
      replacements.begin(), replacements.end(),
      [](const Replacement& a, const Replacement& b) { return a.range.begin < b.range.begin; });
  std::vector<const Replacement*> outermost;
  std::size_t covered = 0;
  for (const Replacement& replacement : replacements) {
    // covered is the end of the last kept range. With an outer [0,40) and an inner [5,20), the
    // inner one starts before 40 and is dropped.
    if (outermost.empty() || replacement.range.begin >= covered) {
      outermost.push_back(&replacement);
      covered = replacement.range.end;
    }
  }
  for (auto it = outermost.rbegin(); it != outermost.rend(); ++it) {
    const ByteRange& range = (*it)->range;
    text.replace(range.begin, range.end - range.begin, (*it)->text);
  }
  return text;
}

// Where one element leads; `directory` is that of the Markdown file and
// `base` is canonical.
base::Result<ImageSource> resolve_image(const ImageReference& image, const fs::path& directory,
                                        const fs::path& base) {
  const std::string& destination = image.destination;
  if (is_left_alone(destination)) {
    return ImageSource{};
  }
  // The colon test runs on the decoded text, so "file:" or an escaped colon is refused too.
  auto decoded = TWE_TRY(percent_decode(destination));
  if (decoded.find(':') != std::string::npos) {
    return base::fail("不支持的图片地址");
  }
  std::error_code error;
  // canonical follows links and needs the file to exist, so a link inside the base is judged by
  // where it leads.
  fs::path source = fs::canonical(directory / fs::path(decoded), error);
  if (error) {
    return base::fail("图片不存在：" + destination);
  }
  if (!lies_inside(source, base)) {
    return base::fail("图片超出所选目录：" + destination);
  }
  struct stat status;
  if (::stat(source.c_str(), &status) != 0) {
    return base::fail_last_os();
  }
  // A directory is refused with the same message as an image outside the selection.
  if (S_ISDIR(status.st_mode)) {
    return base::fail("图片超出所选目录：" + destination);
  }
  if (!S_ISREG(status.st_mode)) {
    return base::fail(base::kLinkOrSpecialFile);
  }
  // Checked last, so the errors above are reported first for such an image.
  if (!image.range) {
    return base::fail("无法确定图片在文本中的位置：" + destination);
  }
  return ImageSource{std::move(source)};
}

} // namespace

base::Result<std::string> import_images(std::string_view markdown, const fs::path& markdown_file,
                                        const fs::path& base_directory,
                                        const fs::path& package_directory, std::uint64_t& total) {
  // A fresh resolver each call, so nothing is cached across calls, and the copies are written
  // durably.
  const std::vector<ImageReference> images = find_image_references(markdown);
  const ImageSources sources = ImageResolver().resolve(images, markdown_file, base_directory);
  return copy_images(markdown, images, sources, package_directory, total, CopyWrite::Durable);
}

ImageSources ImageResolver::resolve(const std::vector<ImageReference>& images,
                                    const fs::path& markdown_file, const fs::path& base_directory) {
  const fs::path directory = markdown_file.parent_path();
  const fs::path& base = canonical_base(base_directory);
  ImageSources sources;
  for (const ImageReference& image : images) {
    // Stops at the first failure, so sources can be shorter than images; copy_images returns that
    // failure when it reaches it.
    sources.push_back(resolve_image(image, directory, base));
    if (!sources.back()) {
      break;
    }
  }
  return sources;
}

// Images are compared with the base by their canonical paths, so the base is
// made canonical too; one that cannot be resolved is taken as written.
const fs::path& ImageResolver::canonical_base(const fs::path& base_directory) {
  // Cached by the base as given, so each base is made canonical once per resolver.
  auto known = canonical_bases_.find(base_directory);
  if (known == canonical_bases_.end()) {
    std::error_code error;
    fs::path canonical = fs::canonical(base_directory, error);
    known = canonical_bases_
                .emplace(base_directory, error ? base_directory.lexically_normal() : canonical)
                .first;
  }
  return known->second;
}

base::Result<std::string> copy_images(std::string_view markdown,
                                      const std::vector<ImageReference>& images,
                                      const ImageSources& sources,
                                      const fs::path& package_directory, std::uint64_t& total,
                                      CopyWrite mode) {
  // Canonical source path to asset reference: a file referred to several
  // times is copied once.
  std::unordered_map<std::string, std::string> copied;
  std::vector<Replacement> replacements;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!sources[i]) {
      return std::unexpected(sources[i].error());
    }
    const std::optional<fs::path>& source = sources[i]->file;
    if (!source) {
      continue;
    }
    // Keyed by canonical path, so "a.png" and "img/../a.png" share one copy and one asset
    // reference.
    auto known = copied.find(source->native());
    if (known == copied.end()) {
      std::string reference = asset_reference(*source);
      TWE_TRY(copy_tree(*source, package_directory / reference, total, mode));
      known = copied.emplace(source->native(), std::move(reference)).first;
    }
    // resolve_image gives a file only for an image whose range is known.
    const ByteRange range = *images[i].range;
    const std::string alternative =
        alternative_text(markdown.substr(range.begin, range.end - range.begin));
    // The new element keeps the raw alternative text and drops anything after the destination in
    // the original element.
    replacements.push_back({range, "![" + alternative + "](" + known->second + ")"});
  }
  return apply(std::string(markdown), std::move(replacements));
}

base::Status copy_tree(const fs::path& source, const fs::path& destination, std::uint64_t& total,
                       CopyWrite mode) {
  struct stat status;
  // lstat, so a link met while walking a directory fails the copy instead of being followed.
  if (::lstat(source.c_str(), &status) != 0) {
    return base::fail_last_os();
  }
  if (S_ISDIR(status.st_mode)) {
    TWE_TRY(library::create_dir_all(destination));
    auto names = TWE_TRY(base::directory_names(source));
    for (const std::string& name : names) {
      TWE_TRY(copy_tree(source / name, destination / name, total, mode));
    }
    return {};
  }
  if (!S_ISREG(status.st_mode)) {
    return base::fail(base::kLinkOrSpecialFile);
  }
  // Counted before the bytes are read: with the total 5 under the budget, a 6-byte file fails
  // without being read.
  total += static_cast<std::uint64_t>(status.st_size);
  if (total > byte_budget) {
    return base::fail(base::kOperationTooLarge);
  }
  TWE_TRY(library::create_dir_all(destination.parent_path()));
  auto bytes = TWE_TRY(library::read_file_bytes(source));
  // Staged copies replace any existing file without a flush of their own; Durable copies go
  // through atomic_write.
  if (mode == CopyWrite::Staged) {
    return write_staged_file(destination, bytes, Existing::Replace);
  }
  return library::atomic_write(destination, bytes);
}

} // namespace twe::transfer
