#pragma once

#include "tests/core/library_fixture.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace twe::test {

// Names of the entries of `dir` that begin with `prefix`.
std::vector<std::string> names_with_prefix(const std::filesystem::path& dir,
                                           std::string_view prefix);

// A library in its own TempHome for export, backup and restore.
class TransferTest : public LibraryTest {
protected:
  // A path in the home directory, outside the application-support directory.
  std::filesystem::path outside(std::string_view name) const { return home_.path() / name; }
  std::map<std::string, std::string> snapshot() const { return tree_of(home_.app_support()); }

  // A full note package: text, metadata, the given assets and versions.
  std::filesystem::path make_package(std::string_view relative, std::string_view text,
                                     const std::map<std::string, std::string>& assets = {},
                                     const std::map<std::string, std::string>& versions = {}) const;

  // A library with nested notebooks and their metadata and order files, notes
  // with binary assets and versions, and a note and a notebook in the trash.
  void make_rich_library() const;
};

} // namespace twe::test
