/*
 * Checks a command's JSON arguments against the command's ArgInfo list and stores each one under
 * its key as a variant alternative. The command body then fetches them through the typed getters,
 * which throw on a key or a type that the list did not declare.
 */
#include "core/shell/arguments.h"

#include <stdexcept>

namespace twe::shell {
namespace {

std::string argument_error(const CommandInfo& command, std::string_view key,
                           std::string_view problem) {
  return "invalid argument `" + std::string(key) + "` of command `" + std::string(command.name) +
         "`: " + std::string(problem);
}

} // namespace

std::expected<Arguments, std::string> Arguments::read(const CommandInfo& command,
                                                      const nlohmann::json& object) {
  Arguments arguments;
  for (const ArgInfo& arg : command.args) {
    // When `object` is not a JSON object every argument counts as absent, so only optional strings
    // can pass.
    const nlohmann::json* value = nullptr;
    if (object.is_object())
      if (auto found = object.find(arg.key); found != object.end())
        value = &*found;

    switch (arg.type) {
    case ArgType::String:
      if (!value)
        return std::unexpected(argument_error(command, arg.key, "missing required string"));
      if (!value->is_string())
        return std::unexpected(argument_error(command, arg.key, "expected a string"));
      // emplace keeps the first value if the table lists a key twice.
      arguments.values_.emplace(arg.key, value->get<std::string>());
      break;
    case ArgType::OptionalString:
      // Absent and null both give an empty optional.
      if (!value || value->is_null())
        arguments.values_.emplace(arg.key, std::optional<std::string>());
      else if (value->is_string())
        arguments.values_.emplace(arg.key, std::optional(value->get<std::string>()));
      else
        return std::unexpected(argument_error(command, arg.key, "expected a string or null"));
      break;
    case ArgType::Boolean:
      // Booleans have no default: an absent one is an error.
      if (!value || !value->is_boolean())
        return std::unexpected(argument_error(command, arg.key, "expected true or false"));
      arguments.values_.emplace(arg.key, value->get<bool>());
      break;
    case ArgType::Strings: {
      if (!value || !value->is_array())
        return std::unexpected(argument_error(command, arg.key, "expected an array of strings"));
      std::vector<std::string> items;
      items.reserve(value->size());
      // One non-string item fails the whole array, as in ["a", 1].
      for (const auto& item : *value) {
        if (!item.is_string())
          return std::unexpected(argument_error(command, arg.key, "expected an array of strings"));
        items.push_back(item.get<std::string>());
      }
      arguments.values_.emplace(arg.key, std::move(items));
      break;
    }
    case ArgType::Integer:
      // A JSON number with a fraction part, even 3.0, is not an integer here.
      if (!value || !value->is_number_integer())
        return std::unexpected(argument_error(command, arg.key, "expected an integer"));
      arguments.values_.emplace(arg.key, value->get<std::int64_t>());
      break;
    }
  }
  return arguments;
}

template <class T> const T& Arguments::get(std::string_view key) const {
  auto found = values_.find(key);
  // Each getter asks for the alternative its ArgType stored, so integer("k") on a String argument
  // throws just as an undeclared key does.
  if (found == values_.end() || !std::holds_alternative<T>(found->second))
    throw std::logic_error("command body asked for undeclared argument " + std::string(key));
  return std::get<T>(found->second);
}

const std::string& Arguments::string(std::string_view key) const {
  return get<std::string>(key);
}
const std::optional<std::string>& Arguments::optional(std::string_view key) const {
  return get<std::optional<std::string>>(key);
}
bool Arguments::boolean(std::string_view key) const {
  return get<bool>(key);
}
const std::vector<std::string>& Arguments::strings(std::string_view key) const {
  return get<std::vector<std::string>>(key);
}
std::int64_t Arguments::integer(std::string_view key) const {
  return get<std::int64_t>(key);
}

} // namespace twe::shell
