// The library's path checks on the input: notebook_path in a notebooks root
// holding symbolic links ("link", and "inner" in the directory "dir"),
// trash_entry, and safe_relative.

#include "core/library/paths.h"
#include "core/transfer/backup/safe_relative.h"
#include "fuzz_home.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using twe::fuzz::require;

// The error text notebook_path gives when a symbolic link on the path is the reason for refusal;
// check_notebook_path matches against it.
constexpr const char* kThroughLink = "笔记库路径不能经过符号链接";

struct Roots {
  fs::path notebooks;
  fs::path trash;
};

// Built once: home() is called first so notebooks_root and trash_root lie in the fuzz home, then
// "dir", the trash and two directory links into scratch are made, so the link checks have links to
// find.
const Roots& roots() {
  static const Roots made = [] {
    twe::fuzz::home();
    Roots roots{*twe::library::notebooks_root(), *twe::library::trash_root()};
    fs::create_directories(roots.notebooks / "dir");
    fs::create_directories(roots.trash);
    fs::create_directory_symlink(twe::fuzz::scratch(), roots.notebooks / "link");
    fs::create_directory_symlink(twe::fuzz::scratch(), roots.notebooks / "dir" / "inner");
    return roots;
  }();
  return made;
}

// Splits at every '/', keeping empty pieces: "a//b/" gives "a", "", "b", "". When no slash is
// left, slash - start overflows, and substr clamps it to the rest.
std::vector<std::string_view> pieces(std::string_view text) {
  std::vector<std::string_view> found;
  for (std::size_t start = 0;;) {
    const std::size_t slash = text.find('/', start);
    found.push_back(text.substr(start, slash - start));
    if (slash == std::string_view::npos) {
      return found;
    }
    start = slash + 1;
  }
}

// The plain relative path rule, written out on its own.
bool is_plain_relative(std::string_view text) {
  if (text.empty() || text.find('\\') != std::string_view::npos ||
      text.find('\0') != std::string_view::npos) {
    return false;
  }
  for (const std::string_view piece : pieces(text)) {
    // Empty pieces stand for a leading or trailing '/' and for "//".
    if (piece.empty() || piece == "." || piece == "..") {
      return false;
    }
  }
  return true;
}

// Whether the system, resolving `path` (cut at a NUL as the system cuts it)
// below the notebooks root, passes a symbolic link.
bool passes_link(const fs::path& path) {
  // c_str stops at the first NUL, so the string holds only what the system would see.
  const std::string text = path.c_str();
  fs::path prefix = roots().notebooks;
  // Each prefix is checked with lstat, so a link itself is seen, not its target: for "dir/inner/x"
  // the prefix root/dir/inner is a link.
  for (const auto& name : fs::path(text).lexically_relative(roots().notebooks)) {
    prefix /= name;
    struct stat status;
    if (::lstat(prefix.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
      return true;
    }
  }
  return false;
}

void check_notebook_path(std::string_view text) {
  const auto path = twe::library::notebook_path(text);
  const bool plain = is_plain_relative(text);
  if (!path) {
    // A plain relative text may be refused only with the link message and a real link on the way.
    require(!plain || (path.error().text() == kThroughLink &&
                       passes_link(roots().notebooks / fs::path(text))),
            "a plain relative path is refused only for a symbolic link on it");
    return;
  }
  require(text.find_first_of(std::string_view("\\\0", 2)) == std::string_view::npos &&
              !text.starts_with('/'),
          "backslashes, NUL bytes and absolute paths are refused");
  // Empty and "." pieces are dropped from the expected path: "a//./b" expects the root joined with
  // a and b.
  std::string expected = roots().notebooks.native();
  for (const std::string_view piece : pieces(text)) {
    require(piece != "..", "\"..\" is refused");
    if (!piece.empty() && piece != ".") {
      expected += '/';
      expected += piece;
    }
  }
  require(path->native() == expected, "the path is the root joined with the names");
  require(path->lexically_normal().native().starts_with(roots().notebooks.native()),
          "the path stays below the notebooks root");
  require(!passes_link(*path), "an accepted path passes no symbolic link");
}

void check_trash_entry(std::string_view text) {
  const auto path = twe::library::trash_entry(text);
  if (!path) {
    return;
  }
  // The string_view of length 4 includes the NUL byte among the refused characters.
  require(text.size() >= 32 &&
              text.find_first_of(std::string_view("/\\.\0", 4)) == std::string_view::npos,
          "a trash id is a single plain name");
  require(path->parent_path() == roots().trash && path->filename().native() == text,
          "the trash entry lies directly in the trash");
}

void check_safe_relative(std::string_view text) {
  const auto safe = twe::transfer::safe_relative(text);
  // In both directions: every plain relative text is accepted and no other.
  require(safe.has_value() == is_plain_relative(text), "safe_relative follows the rule");
  if (safe) {
    // The same pointer and size show the answer is a view into the input itself.
    require(safe->data() == text.data() && safe->size() == text.size(),
            "safe_relative answers the text itself");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Makes the roots and links before any check runs.
  roots();
  const std::string_view text = twe::fuzz::text_of(data, size);
  check_notebook_path(text);
  check_trash_entry(text);
  check_safe_relative(text);
  return 0;
}
