#pragma once

#include "core/base/error.h"
#include "core/base/json.h"

#include <span>
#include <string_view>

namespace twe::shell {

class Arguments;
struct CallContext;

enum class ArgType { String, OptionalString, Boolean, Strings, Integer };

struct ArgInfo {
  std::string_view key;
  ArgType type;
};

enum class Mode { Sync, Async };

// A command's body: its checked arguments in, the page's JSON answer out.
using Run = base::Result<base::Json> (*)(const Arguments& args, const CallContext& call);

// One row of the command table: the command's body and what the dispatcher
// checks and does around it.
struct CommandInfo {
  std::string_view name;
  std::span<const ArgInfo> args = {}; // in reading order
  Run run = nullptr;
  Mode mode = Mode::Sync;
  bool lock = true;         // the body runs under the storage lock
  bool roots = false;       // the library roots are ensured before the body
  bool path_change = false; // a successful result is sent to the other windows as twe-path-changed
  bool changes = false;     // the body may change what the listings show, even when it fails
};

// Every command of the program.
std::span<const CommandInfo> command_table();

// The row for `name`, or null when the program has no such command.
const CommandInfo* find_command(std::string_view name);

} // namespace twe::shell
