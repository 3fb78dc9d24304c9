#pragma once

#include "tests/core/operations_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace twe::test {

// A library with the notebook Work, a folder outside it from which files are
// imported, and the bridge's transfer_library.
class ImportTest : public OperationsTest {
protected:
  ImportTest() { make_notebook("Work"); }

  // Where the chosen files and folders live, outside the library.
  std::filesystem::path outside() const { return home_.path() / "chosen"; }

  static nlohmann::json import_args(const std::vector<std::string>& paths,
                                    const std::optional<std::string>& target = "Work") {
    nlohmann::json args = {{"operation", "import"}, {"paths", paths}};
    args["targetNotebookPath"] = target ? nlohmann::json(*target) : nlohmann::json(nullptr);
    return args;
  }

  // The raw answer of an import that must succeed.
  std::string imported(const std::vector<std::string>& paths,
                       const std::optional<std::string>& target = "Work") {
    const shell::Response response = bridge.call("transfer_library", import_args(paths, target));
    if (!response) {
      ADD_FAILURE() << "import failed: " << response.error();
      return {};
    }
    return *response;
  }

  // The error of an import that must fail, after checking that it left the
  // whole application-support directory exactly as it was and no stage behind.
  std::string refused(const std::vector<std::string>& paths,
                      const std::optional<std::string>& target = "Work") {
    const auto before = library_state();
    std::string message = error("transfer_library", import_args(paths, target));
    EXPECT_EQ(library_state(), before) << "after " << message;
    EXPECT_TRUE(staged(".twe-stage-").empty()) << "after " << message;
    return message;
  }

  // Every entry below the application-support directory (where the library
  // may hold links and special files).
  std::map<std::string, std::string> library_state() const {
    return library_snapshot(home_.app_support());
  }

  // Every entry below `dir`, relative, directories with a trailing "/".
  static std::set<std::string> entries(const std::filesystem::path& dir) {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      const std::string relative = entry.path().lexically_relative(dir).string();
      found.insert(entry.is_directory() && !entry.is_symlink() ? relative + "/" : relative);
    }
    return found;
  }

  static constexpr const char* note_meta = R"({"icon":"document","colorHex":null})";
};

} // namespace twe::test
