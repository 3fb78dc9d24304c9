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

  // Every entry below the application-support directory, so that a failed
  // call can be shown to have changed nothing; a large file by its size only
  // (tests make sparse ones of hundreds of megabytes).
  std::map<std::string, std::string> snapshot() const {
    return library_snapshot(home_.app_support(), 1 << 20);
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
