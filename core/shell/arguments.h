#pragma once

#include "core/shell/command_table.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace twe::shell {

// A command's arguments, read and type-checked against its row of the table.
class Arguments {
public:
  // Reads the arguments in table order; the first that fails gives the
  // bridge's argument error, naming the key and the command.
  static std::expected<Arguments, std::string> read(const CommandInfo& command,
                                                    const nlohmann::json& object);

  const std::string& string(std::string_view key) const;
  const std::optional<std::string>& optional(std::string_view key) const;
  bool boolean(std::string_view key) const;
  const std::vector<std::string>& strings(std::string_view key) const;
  std::int64_t integer(std::string_view key) const;

private:
  using Value = std::variant<std::string, std::optional<std::string>, bool,
                             std::vector<std::string>, std::int64_t>;
  template <class T> const T& get(std::string_view key) const;

  std::map<std::string, Value, std::less<>> values_;
};

} // namespace twe::shell
