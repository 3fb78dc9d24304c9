#pragma once

#include <span>
#include <string_view>

namespace twe::shell {

enum class ArgType { String, OptionalString, Boolean, Strings };

struct ArgInfo {
  std::string_view key;
  ArgType type;
};

enum class Mode { Sync, Async };

// One row of the command table: what the dispatcher checks and does around a body.
struct CommandInfo {
  std::string_view name;
  std::span<const ArgInfo> args; // in reading order
  Mode mode;
  bool lock;        // the body runs under the storage lock
  bool roots;       // the library roots are ensured before the body
  bool path_change; // a successful result is sent to the other windows as twe-path-changed
};

// The row for `name`, or null when the program has no such command.
const CommandInfo* find_command(std::string_view name);

} // namespace twe::shell
