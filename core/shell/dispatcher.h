#pragma once

#include "core/base/error.h"
#include "core/base/json.h"
#include "core/shell/arguments.h"
#include "core/shell/platform.h"
#include "core/shell/worker_pool.h"

#include <nlohmann/json.hpp>

#include <expected>
#include <functional>
#include <map>
#include <string>

namespace twe::shell {

class Lifecycle;

struct CallContext {
  std::string window; // label of the calling window
  Platform& platform;
  Lifecycle* lifecycle; // of the host, for finish_close
};

using Body =
    std::function<base::Result<nlohmann::ordered_json>(const Arguments&, const CallContext&)>;
// Compact JSON text of the result, or the error string.
using Response = std::expected<std::string, std::string>;
using Reply = std::function<void(Response)>;

// The one entry point for every command of every page.
class Dispatcher {
public:
  Dispatcher(Platform& platform, WorkerPool& workers);

  // Attaches the body of every command of the table; finish_close answers
  // through `lifecycle`.
  void bind_table(Lifecycle& lifecycle);
  // Attaches `body` to a command of the table instead of its own. A command
  // without a body is unknown to callers.
  void bind(std::string_view name, Body body);

  // Sync commands reply before returning; async ones reply later on the
  // event-loop thread.
  void call(const std::string& window, std::string_view name, const nlohmann::json& args,
            Reply reply);

private:
  Response run(const CommandInfo& command, const Body& body, const Arguments& args,
               const CallContext& context);

  Platform& platform_;
  WorkerPool& workers_;
  Lifecycle* lifecycle_ = nullptr;
  std::map<std::string, std::pair<const CommandInfo*, Body>, std::less<>> bodies_;
};

std::string unknown_command_error(std::string_view name);

} // namespace twe::shell
