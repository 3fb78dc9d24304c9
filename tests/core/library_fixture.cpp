/*
 * Builds test libraries under a temporary home: the constructor creates the Notebooks root and
 * Trash; make_note creates a folder and puts a Markdown file named after that folder inside it.
 */
#include "tests/core/library_fixture.h"

namespace twe::test {

namespace fs = std::filesystem;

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
  // For "Work/Plan" this writes Work/Plan/Plan.md.
  write_bytes(package / (package.filename().native() + ".md"), text);
  return package;
}

} // namespace twe::test
