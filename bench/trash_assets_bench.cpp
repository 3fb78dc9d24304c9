// Storing a 20 MiB image from a file and from a data address, against getting
// the same bytes and writing them durably by hand; and a trash round trip of a
// note with 1,000 versions and 20 MiB of assets, against the same round trip
// of a bare note. Both stay at the storage floor: the image is read and
// written once, and the trash moves packages by rename, whatever they hold.
#include "bench/ratio.h"
#include "core/base/base64.h"
#include "core/library/image_kind.h"
#include "core/library/note_assets.h"
#include "core/library/paths.h"
#include "core/library/roots.h"
#include "core/library/trash.h"
#include "tests/core/temp_home.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

void fail(const char* what, const twe::base::LibraryError& error) {
  std::fprintf(stderr, "trash and assets bench: %s failed: %s\n", what, error.text().c_str());
  std::exit(1);
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string png_of_size(std::size_t size) {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  bytes.resize(size, 'x');
  return bytes;
}

std::string read_whole(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::string bytes(fs::file_size(path), '\0');
  if (fd < 0 || ::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::perror("read");
    std::exit(1);
  }
  ::close(fd);
  return bytes;
}

void write_durably(const fs::path& to, std::string_view bytes) {
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      ::fsync(fd) != 0 || ::close(fd) != 0) {
    std::perror("write");
    std::exit(1);
  }
}

std::string decode(const std::string& text) {
  std::string bytes(text.size() / 4 * 3, '\0');
  EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
  return bytes;
}

void store(const fs::path& package, const std::string& source) {
  const auto stored = twe::library::store_note_asset("Bench/Big", source);
  if (!stored) {
    fail("store", stored.error());
  }
  fs::remove(package / *stored);
}

fs::path make_note(const fs::path& root, const std::string& relative, int versions, int assets) {
  const fs::path package = root / relative;
  fs::create_directories(package / "versions");
  fs::create_directories(package / "assets");
  write_file(package / (package.filename().string() + ".md"), "# Note\n");
  for (int v = 0; v < versions; ++v) {
    char name[64];
    std::snprintf(name, sizeof name, "v-20240101-%06d-000.md", v);
    write_file(package / "versions" / name, std::string(4096, 'v'));
  }
  for (int a = 0; a < assets; ++a) {
    write_file(package / "assets" / ("image-" + std::to_string(a) + ".png"),
               png_of_size(1024 * 1024));
  }
  return package;
}

void round_trip(const std::string& path) {
  if (auto trashed = twe::library::move_note_to_trash(path); !trashed) {
    fail("trash", trashed.error());
  }
  const auto items = twe::library::list_trash();
  if (!items) {
    fail("list", items.error());
  }
  if (auto restored = twe::library::restore_trash_item(items->front().id); !restored) {
    fail("restore", restored.error());
  }
}

} // namespace

int main() {
  twe::test::TempHome home;
  if (auto roots = twe::library::ensure_roots(); !roots) {
    fail("roots", roots.error());
  }
  const fs::path root = *twe::library::notebooks_root();
  const fs::path package = make_note(root, "Bench/Big", 1000, 20);
  make_note(root, "Bench/Bare", 0, 0);

  // The floor for both sources: get the bytes (read the file, or decode the
  // Base64 text), write them durably, remove them again.
  const fs::path source = home.path() / "photo.png";
  const std::string image = png_of_size(twe::library::kMaxImageBytes);
  write_file(source, image);
  std::string address = "data:image/png;base64,";
  twe::base::append_base64(address, image);
  const fs::path copy = home.path() / "copy.png";
  twe::bench::compare(
      "store_note_asset 20 MiB file", 1.5, 9, [&] { store(package, source.string()); },
      [&] {
        write_durably(copy, read_whole(source));
        fs::remove(copy);
      });
  twe::bench::compare(
      "store_note_asset 20 MiB data address", 1.5, 9, [&] { store(package, address); },
      [&] {
        write_durably(copy, decode(address.substr(address.find(',') + 1)));
        fs::remove(copy);
      });

  twe::bench::compare(
      "trash round trip, 1000 versions and 20 MiB of assets", 2, 21,
      [] { round_trip("Bench/Big"); }, [] { round_trip("Bench/Bare"); });
  return 0;
}
