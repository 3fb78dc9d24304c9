#pragma once

#include "core/sync/sync_library.h"
#include "tests/core/temp_home.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace twe::test {

// Two machines with their own library (each a home of its own under the
// test's home) and a bare repository on a local path between them, set as
// both machines' remote. Library calls act on the machine last used.
class SyncTest : public TempHomeTest {
protected:
  SyncTest();

  // Makes `machine` ('a' or 'b') the one the core sees: HOME points at it.
  void use(char machine);
  std::filesystem::path root(char machine) const;
  const std::filesystem::path& remote() const { return remote_; }
  // Syncs `machine`, expecting success.
  sync::SyncOutcome sync_on(char machine);
  // Syncs a, b, a: after it both machines hold everything.
  void converge();

  // The text of a note (library path) of `machine`, "" when it is missing.
  std::string text(char machine, std::string_view note);
  // Saves the note's text on `machine`.
  void save(char machine, std::string_view note, std::string_view text);
  // Every file of the library of `machine` outside .git, by relative path.
  std::map<std::string, std::string> files(char machine);

private:
  std::filesystem::path machine_home(char machine) const;
  std::filesystem::path remote_;
};

} // namespace twe::test
