#include "core/shell/asset_scope.h"

#include "core/library/paths.h"

#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace twe::shell {
namespace {

std::optional<std::string> canonical(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved)
    return std::nullopt;
  return std::string(resolved.get());
}

} // namespace

std::optional<std::filesystem::path> resolve_asset_path(std::string_view absolute_path) {
  if (!absolute_path.starts_with('/') || absolute_path.find('\0') != std::string_view::npos)
    return std::nullopt;
  auto support = library::app_support();
  if (!support)
    return std::nullopt;
  auto scope = canonical(support->native());
  auto file = canonical(std::string(absolute_path));
  if (!scope || !file || !file->starts_with(*scope + "/"))
    return std::nullopt;
  struct stat info;
  if (stat(file->c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  return std::filesystem::path(*file);
}

} // namespace twe::shell
