#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace twe::test {

// A fresh temporary directory set as HOME, with XDG_DATA_HOME unset, for as
// long as the object lives; afterwards both variables are restored and the
// directory is removed.
class TempHome {
public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Where the library lives under this home: home/.local/share/TarnwickEditor.
  std::filesystem::path app_support() const;

private:
  std::filesystem::path path_;
  std::optional<std::string> saved_home_;
  std::optional<std::string> saved_data_home_;
};

// A test fixture that runs each test inside its own TempHome.
class TempHomeTest : public ::testing::Test {
protected:
  TempHome home_;
};

} // namespace twe::test
