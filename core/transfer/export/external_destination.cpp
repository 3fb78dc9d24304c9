/*
 * Validates a user-chosen export or backup target: the text is split into components by hand, the
 * parent's links are resolved with realpath, and the result is refused when it lies inside the
 * application-support directory.
 */
#include "core/transfer/export/external_destination.h"

#include "core/base/try.h"
#include "core/library/paths.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace twe::transfer {
namespace {

base::Result<std::filesystem::path> resolve_real(const std::filesystem::path& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved)
    return base::fail_last_os();
  return std::filesystem::path(resolved.get());
}

} // namespace

base::Result<std::filesystem::path> external_destination(std::string_view path) {
  struct stat info;
  const std::string text(path);
  if (!text.starts_with('/') || stat(text.c_str(), &info) == 0)
    return base::fail("请选择一个尚不存在的目标文件或目录");

  // Components as a path parser sees them: repeated "/" and inner "." vanish.
  std::vector<std::string_view> parts;
  for (size_t start = 1; start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos)
      end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".")
      parts.push_back(part);
    start = end + 1;
  }
  // The last component becomes the new entry's name, so it may not be ".."; e.g. "/tmp//a/./b"
  // gives the parts "tmp", "a", "b", the parent "/tmp/a" and the name "b".
  if (parts.empty() || parts.back() == "..")
    return base::fail("无效目标");
  std::filesystem::path parent = "/";
  for (size_t i = 0; i + 1 < parts.size(); ++i)
    parent /= std::string(parts[i]);

  auto real_parent = TWE_TRY(resolve_real(parent));
  auto support = TWE_TRY(library::app_support());
  auto real_support = TWE_TRY(resolve_real(support));
  // std::mismatch compares whole components, so "/x/support-old" is not inside "/x/support"; the
  // target is refused only when every support component leads the parent's path.
  auto inside = std::mismatch(real_support.begin(), real_support.end(), real_parent.begin(),
                              real_parent.end());
  if (inside.first == real_support.end())
    return base::fail("导出和备份目标不能放在应用数据目录内");
  return real_parent / std::string(parts.back());
}

} // namespace twe::transfer
