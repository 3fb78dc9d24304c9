#include "tests/core/temp_home.h"

#include <stdlib.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace twe::test {
namespace {

std::optional<std::string> read_variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

void restore_variable(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

std::filesystem::path make_directory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "twe-home-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  // Canonical, so that tests may compare it with paths the system reports.
  return std::filesystem::canonical(pattern);
}

} // namespace

TempHome::TempHome()
    : path_(make_directory()), saved_home_(read_variable("HOME")),
      saved_data_home_(read_variable("XDG_DATA_HOME")) {
  setenv("HOME", path_.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
}

TempHome::~TempHome() {
  restore_variable("HOME", saved_home_);
  restore_variable("XDG_DATA_HOME", saved_data_home_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempHome::app_support() const {
  return path_ / ".local" / "share" / "TarnwickEditor";
}

} // namespace twe::test
