#include "tests/core/library_fixture.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace twe::test {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

LibraryTest::LibraryTest() : root_(home_.app_support() / "Notebooks") {
  fs::create_directories(root_);
  fs::create_directories(trash());
}

fs::path LibraryTest::trash() const {
  return home_.app_support() / "Trash";
}

fs::path LibraryTest::make_notebook(std::string_view relative) const {
  const fs::path dir = root_ / relative;
  fs::create_directories(dir);
  return dir;
}

fs::path LibraryTest::make_note(std::string_view relative, std::string_view text) const {
  const fs::path package = make_notebook(relative);
  write_bytes(package / (package.filename().native() + ".md"), text);
  return package;
}

} // namespace twe::test
