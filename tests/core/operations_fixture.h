#pragma once

#include "tests/core/fake_platform.h"
#include "tests/core/library_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace twe::test {

// A library in its own TempHome with a bridge over every command.
class OperationsTest : public LibraryTest {
protected:
  using Json = nlohmann::ordered_json;

  // The answer of a command that must succeed, parsed.
  Json ok(std::string_view command, const nlohmann::json& args,
          const std::string& window = "main") {
    const shell::Response response = bridge.call(command, args, window);
    if (!response) {
      ADD_FAILURE() << command << " failed: " << response.error();
      return Json();
    }
    return Json::parse(*response);
  }

  // The error of a command that must fail.
  std::string error(std::string_view command, const nlohmann::json& args) {
    const shell::Response response = bridge.call(command, args);
    if (response) {
      ADD_FAILURE() << command << " answered " << *response;
      return {};
    }
    return response.error();
  }

  // A note package that needs no repair, so that reading it changes nothing.
  std::filesystem::path make_full_note(std::string_view relative, std::string_view text) const {
    const std::filesystem::path package = make_note(relative, text);
    std::filesystem::create_directories(package / "assets");
    std::filesystem::create_directories(package / "versions");
    write_bytes(package / ".note.json", R"({"icon": "document", "colorHex": null})");
    return package;
  }

  // The `.order.json` of a library directory, as stored.
  Json order(std::string_view relative = "") const {
    const std::filesystem::path dir = relative.empty() ? root() : root() / relative;
    return Json::parse(read_bytes(dir / ".order.json"));
  }

  // Every entry below the application-support directory with its content (the
  // size of a large file), so that a failed call can be shown to have changed nothing.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> entries;
    const std::filesystem::path base = home_.app_support();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base)) {
      const std::string key = entry.path().lexically_relative(base).string();
      // The storage lock's file appears with the first locked command; it is
      // not part of the library.
      if (key == ".twe-lock") {
        continue;
      }
      if (entry.is_directory()) {
        entries[key] = "<dir>";
      } else if (entry.file_size() > (1 << 20)) {
        entries[key] = "<" + std::to_string(entry.file_size()) + " bytes>";
      } else {
        entries[key] = read_bytes(entry.path());
      }
    }
    return entries;
  }

  // Names of the entries of the application-support directory that begin with `prefix`.
  std::vector<std::string> staged(std::string_view prefix = ".twe-copy-") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home_.app_support())) {
      if (entry.path().filename().string().starts_with(prefix)) {
        names.push_back(entry.path().filename().string());
      }
    }
    return names;
  }

  Bridge bridge;
};

} // namespace twe::test
