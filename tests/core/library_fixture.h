#pragma once

#include "tests/core/files.h"
#include "tests/core/temp_home.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace twe::test {

// A test in its own TempHome whose notebooks and trash roots already exist,
// so that no first-run library is built into them.
class LibraryTest : public TempHomeTest {
protected:
  LibraryTest();

  // The notebooks root and the trash root.
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path trash() const;

  // The notebook directory at the library-relative `relative`, with its parents.
  std::filesystem::path make_notebook(std::string_view relative) const;
  // The note package at `relative` with its Markdown file holding `text`;
  // the notebooks above it are made as needed.
  std::filesystem::path make_note(std::string_view relative, std::string_view text = "") const;

private:
  std::filesystem::path root_;
};

} // namespace twe::test
