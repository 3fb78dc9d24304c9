/*
 * Routes every page command by name to a bound body. call checks that a body exists and that the
 * window may call commands. It then reads the arguments against the command's table entry and runs
 * the body, either inline for sync commands or on the worker pool. Async answers come back to the
 * main loop through run_on_main. run applies the command's table flags around the body: the
 * storage lock, the library roots, the own-change count and the path-change notice.
 */
#include "core/shell/dispatcher.h"

#include "core/library/revision.h"
#include "core/library/roots.h"
#include "core/library/storage_lock.h"

#include <optional>
#include <stdexcept>

namespace twe::shell {
namespace {

// Dumps with no indentation and replaces invalid UTF-8 instead of throwing, so a result with bad
// bytes still answers.
std::string compact(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// For {"from":"a.md","to":"b.md"} sent from window "main", every other open window gets the event.
// Equal from and to sends nothing. A change missing either key throws, which run turns into an
// internal error.
void send_path_change(const CallContext& context, const nlohmann::ordered_json& change) {
  if (change.at("from") == change.at("to"))
    return;
  const std::string payload = compact(change);
  for (const auto& label : context.platform.window_labels())
    if (label != context.window)
      context.platform.emit_to(label, "twe-path-changed", payload);
}

} // namespace

std::string unknown_command_error(std::string_view name) {
  return "unknown command `" + std::string(name) + "`";
}

Dispatcher::Dispatcher(Platform& platform, WorkerPool& workers)
    : platform_(platform), workers_(workers) {}

void Dispatcher::bind_table(Lifecycle& lifecycle) {
  lifecycle_ = &lifecycle;
  // Each table command gets its own body here, so a later bind for any of them throws as a
  // duplicate.
  for (const CommandInfo& command : command_table()) {
    bind(command.name, command.run);
  }
}

void Dispatcher::bind(std::string_view name, Body body) {
  const CommandInfo* command = find_command(name);
  if (!command)
    throw std::logic_error("no such command in the table: " + std::string(name));
  // Names outside the table and second binds both throw logic_error, so such mistakes surface
  // during setup.
  if (!bodies_.emplace(std::string(name), std::pair(command, std::move(body))).second)
    throw std::logic_error("command bound twice: " + std::string(name));
}

void Dispatcher::call(const std::string& window, std::string_view name, const nlohmann::json& args,
                      Reply reply) {
  auto found = bodies_.find(name);
  if (found == bodies_.end())
    return reply(std::unexpected(unknown_command_error(name)));
  // The name is checked first, so an unknown command is reported as such even from a window that
  // may not call commands.
  if (!is_permitted_window(window))
    return reply(std::unexpected("window `" + window + "` may not call commands"));

  const auto& [command, body] = found->second;
  auto arguments = Arguments::read(*command, args);
  if (!arguments)
    return reply(std::unexpected(arguments.error()));

  CallContext context{window, platform_, lifecycle_};
  if (command->mode == Mode::Sync)
    return reply(run(*command, body, *arguments, context));

  // The arguments, context and reply move into the task. The reply always runs on the main thread,
  // never on the worker.
  workers_.submit([this, command, &body, arguments = std::move(*arguments),
                   context = std::move(context), reply = std::move(reply)]() mutable {
    Response response = run(*command, body, arguments, context);
    platform_.run_on_main([reply = std::move(reply), response = std::move(response)]() mutable {
      reply(std::move(response));
    });
  });
}

Response Dispatcher::run(const CommandInfo& command, const Body& body, const Arguments& args,
                         const CallContext& context) {
  try {
    // The guard lives until run returns, so the lock covers the roots, the body and the change
    // count.
    std::optional<library::storage::Guard> guard;
    if (command.lock) {
      auto taken = library::storage::lock();
      if (!taken)
        return std::unexpected(taken.error().text());
      guard.emplace(std::move(*taken));
    }
    if (command.roots)
      if (auto roots = library::ensure_roots(); !roots)
        return std::unexpected(roots.error().text());

    auto result = body(args, context);
    // Counted before the answer, so that the page's next look at the revision sees it.
    if (command.changes)
      library::count_own_change();
    if (!result)
      return std::unexpected(result.error().text());
    // Path changes are announced only after the body has succeeded.
    if (command.path_change)
      send_path_change(context, *result);
    return compact(*result);
  } catch (const std::exception& fault) {
    // The guard has already marked the storage lock broken while unwinding.
    return std::unexpected(std::string("internal error: ") + fault.what());
  }
}

} // namespace twe::shell
