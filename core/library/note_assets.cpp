/*
 * Copies an image into the "assets" directory of a note package and answers the reference the
 * note's text uses for it. The source may be a data address, a downloaded address or a local file.
 * Each source is checked to be an image within kMaxImageBytes. The stored name comes from the file
 * itself or from the detected kind. unique_destination then moves that name aside from any
 * existing entry, and atomic_write stores the bytes.
 */
#include "core/library/note_assets.h"

#include "core/base/files.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/atomic_write.h"
#include "core/library/data_address.h"
#include "core/library/download.h"
#include "core/library/image_kind.h"
#include "core/library/note_package.h"
#include "core/library/paths.h"
#include "core/library/text_file.h"

#include <sys/stat.h>

#include <cstdint>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

struct Image {
  std::string bytes;
  std::string name; // the name wanted in `assets`
};

base::Result<Image> named_by_kind(base::Result<std::string> read) {
  std::string bytes = TWE_TRY(std::move(read));
  const std::string extension = TWE_TRY(image_extension(bytes));
  return Image{std::move(bytes), "image." + extension};
}

base::Result<Image> read_image_file(const fs::path& source) {
  struct stat status;
  if (::stat(source.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return base::fail("图片源文件不存在");
  }
  // The size is taken from stat, so an oversized file is refused before any of it is read.
  if (static_cast<std::uintmax_t>(status.st_size) > kMaxImageBytes) {
    return base::fail(kImageTooLarge);
  }
  auto bytes = TWE_TRY(read_file_bytes(source));
  // The kind is checked only to refuse non-images; a file keeps its own name and extension.
  TWE_TRY(image_extension(bytes));
  const std::string name = source.filename().native();
  // An empty or non-UTF-8 file name falls back to "image", with no extension.
  const bool usable = !name.empty() && base::is_valid_utf8(name);
  return Image{std::move(bytes), usable ? name : "image"};
}

base::Result<Image> load_image(std::string_view source) {
  if (source.starts_with("data:")) {
    return named_by_kind(decode_data_address(source));
  }
  if (source.starts_with("http://") || source.starts_with("https://")) {
    // The limit passed is one byte above kMaxImageBytes; the size check in store_note_asset
    // rejects anything longer than kMaxImageBytes.
    return named_by_kind(download(std::string(source), kMaxImageBytes + 1));
  }
  return read_image_file(fs::path(source));
}

} // namespace

base::Result<std::string> store_note_asset(std::string_view note_path,
                                           std::string_view source_path) {
  const auto package = TWE_TRY(notebook_path(note_path));
  TWE_TRY(ensure_note_package(package));
  auto image = TWE_TRY(load_image(base::trim_white_space(source_path)));
  // Decoded data addresses and downloads get their only size check here.
  if (image.bytes.size() > kMaxImageBytes) {
    return base::fail(kImageTooLarge);
  }
  const fs::path destination = unique_destination(package / "assets", image.name);
  TWE_TRY(atomic_write(destination, image.bytes));
  return "assets/" + destination.filename().native();
}

fs::path unique_destination(const fs::path& dir, const std::string& name) {
  fs::path candidate = dir / name;
  if (!base::exists(candidate, base::Links::Follow)) {
    return candidate;
  }
  const std::size_t dot = name.rfind('.');
  // For example, "photo.png" becomes "photo (2).png" and "a.tar.gz" becomes "a.tar (2).gz", while
  // ".hidden" and ".." stay whole: ".hidden (2)".
  const bool splits = name != ".." && dot != std::string::npos && dot != 0;
  const std::string stem = splits ? name.substr(0, dot) : name;
  const std::string extension = splits ? name.substr(dot) : std::string();
  // Probes n = 2, 3, … in turn and stops at the first name that does not exist.
  for (unsigned long long n = 2;; ++n) {
    candidate = dir / (stem + " (" + std::to_string(n) + ")" + extension);
    if (!base::exists(candidate, base::Links::Follow)) {
      return candidate;
    }
  }
}

} // namespace twe::library
