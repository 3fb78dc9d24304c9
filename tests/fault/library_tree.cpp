/*
 * Turns a directory tree into a map from relative path to contents that runs can compare, and
 * checks a faulted run against an undisturbed one. read_tree reads every entry and passes both
 * names and file bytes through a Normaliser, which replaces generated tokens (ids, version stamps,
 * times) with placeholders unless the token is in its kept set. tree_tokens gathers the tokens
 * already present in a tree so that a Normaliser built from them leaves those literal. copy_tree
 * makes copies that keep modification times, and unexplained reports files whose contents match
 * neither the before nor the after tree, and contents that were lost.
 */
#include "tests/fault/library_tree.h"

#include "tests/core/library_fixture.h"

#include <cctype>
#include <stdexcept>
#include <string_view>

namespace twe::test {
namespace {

namespace fs = std::filesystem;

// The content recorded for a directory; the helpers below skip it when comparing files, so a file
// holding exactly these bytes would be treated as a directory.
constexpr const char* kDirectory = "<dir>";

// The shapes of generated tokens: 'h' a hexadecimal digit, 'd' a decimal
// digit, anything else itself. A time may go on with a fraction.
struct Shape {
  std::string_view pattern;
  std::string_view placeholder;
  bool fraction = false;
};

// Order matters: scan takes the first shape that matches at a position.
constexpr Shape kShapes[] = {
    {"hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh", "<id>"},
    {"v-dddddddd-dddddd-ddd", "v-<stamp>"},
    {"\xE6\x81\xA2\xE5\xA4\x8D dddddddd-dddddd", "<restore group>"}, // "恢复 " and the stamp
    {"dddd-dd-ddTdd:dd:dd", "<time>", true},
};

// The length of the token of `shape` at the start of `text`, or 0.
std::size_t match(const Shape& shape, std::string_view text) {
  if (text.size() < shape.pattern.size()) {
    return 0;
  }
  // Each byte must fit its slot, and the first mismatch rejects the shape; for example,
  // "v-20230301-120000-000.md" matches the version shape over its first 21 bytes.
  for (std::size_t i = 0; i < shape.pattern.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const char wanted = shape.pattern[i];
    const bool fits = wanted == 'h'   ? std::isxdigit(c) != 0
                      : wanted == 'd' ? std::isdigit(c) != 0
                                      : c == static_cast<unsigned char>(wanted);
    if (!fits) {
      return 0;
    }
  }
  std::size_t length = shape.pattern.size();
  // A dot extends the token only when at least one digit follows, so "2024-01-02T03:04:05.123Z"
  // gives 23 while a trailing bare dot stays outside.
  if (shape.fraction && length < text.size() && text[length] == '.') {
    std::size_t end = length + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
      ++end;
    }
    if (end > length + 1) {
      length = end;
    }
  }
  return length;
}

// Calls `found(position, length, shape)` for each token of `text`, left to right.
template <class Found> void scan(std::string_view text, Found found) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 0;
    for (const Shape& shape : kShapes) {
      if ((length = match(shape, text.substr(at))) != 0) {
        found(at, length, shape);
        break;
      }
    }
    // After a token, scanning resumes past its end, and otherwise one byte on, so tokens never
    // overlap.
    at += length == 0 ? 1 : length;
  }
}

std::set<std::string> file_contents(const Tree& tree) {
  std::set<std::string> contents;
  for (const auto& [path, content] : tree) {
    if (content != kDirectory) {
      contents.insert(content);
    }
  }
  return contents;
}

// Gives null for a directory as well as for an absent path, so unexplained treats a directory
// where a file was as an absent file.
const std::string* find(const Tree& tree, const std::string& path) {
  const auto found = tree.find(path);
  return found == tree.end() || found->second == kDirectory ? nullptr : &found->second;
}

std::string excerpt(const std::string& content) {
  constexpr std::size_t kShown = 60;
  std::string shown = content.substr(0, kShown);
  for (char& c : shown) {
    // Control bytes such as newlines become spaces, so the excerpt fits on one line of a failure
    // message.
    if (static_cast<unsigned char>(c) < 0x20) {
      c = ' ';
    }
  }
  return "\"" + shown + (content.size() > kShown ? "…" : "") + "\" (" +
         std::to_string(content.size()) + " bytes)";
}

} // namespace

std::set<std::string> Normaliser::tokens(const std::string& text) {
  std::set<std::string> found;
  scan(text, [&](std::size_t at, std::size_t length, const Shape&) {
    found.insert(text.substr(at, length));
  });
  return found;
}

std::string Normaliser::operator()(const std::string& text) const {
  std::string result;
  std::size_t copied = 0;
  scan(text, [&](std::size_t at, std::size_t length, const Shape& shape) {
    // Tokens in the kept set stay literal, so names and times taken from the origin compare
    // exactly while freshly generated ones collapse to placeholders.
    if (kept_.contains(text.substr(at, length))) {
      return;
    }
    result.append(text, copied, at - copied);
    result.append(shape.placeholder);
    copied = at + length;
  });
  result.append(text, copied);
  return result;
}

Tree read_tree(const fs::path& base, const Normaliser& normalise,
               const std::set<std::string>& skipped) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(base)) {
    const std::string relative = entry.path().lexically_relative(base).string();
    if (skipped.contains(relative)) {
      continue;
    }
    std::string content = entry.is_symlink()     ? "<link>"
                          : entry.is_directory() ? kDirectory
                                                 : normalise(read_bytes(entry.path()));
    // Two entries that normalise to the same name would hide one behind the other, so this throws
    // rather than keeping only one.
    if (!tree.emplace(normalise(relative), std::move(content)).second) {
      throw std::runtime_error("two entries normalise to one name: " + relative);
    }
  }
  return tree;
}

std::set<std::string> tree_tokens(const fs::path& base) {
  std::set<std::string> tokens;
  for (const auto& entry : fs::recursive_directory_iterator(base)) {
    tokens.merge(Normaliser::tokens(entry.path().lexically_relative(base).string()));
    if (entry.is_regular_file()) {
      tokens.merge(Normaliser::tokens(read_bytes(entry.path())));
    }
  }
  return tokens;
}

void copy_tree(const fs::path& from, const fs::path& to, const std::set<std::string>& skipped) {
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    const fs::path relative = entry.path().lexically_relative(from);
    if (skipped.contains(relative.string())) {
      continue;
    }
    const fs::path target = to / relative;
    if (entry.is_directory()) {
      fs::create_directory(target);
    } else {
      fs::copy_file(entry.path(), target);
      // Keeping the source's time means a copy ages its versions the same way the origin does.
      fs::last_write_time(target, entry.last_write_time());
    }
  }
}

std::vector<std::string> unexplained(const Tree& before, const Tree& after, const Tree& faulted) {
  std::vector<std::string> problems;
  const std::set<std::string> before_contents = file_contents(before);
  const std::set<std::string> after_contents = file_contents(after);
  for (const auto& [path, content] : faulted) {
    if (content == kDirectory) {
      continue;
    }
    const std::string* old_content = find(before, path);
    const std::string* new_content = find(after, path);
    if ((old_content && content == *old_content) || (new_content && content == *new_content)) {
      continue;
    }
    // A path present both before and after must hold one of those two contents; a path that only
    // appears or only vanishes may hold any content seen before or after, as a moved file does.
    const bool stays = old_content && new_content;
    if (!stays && (before_contents.contains(content) || after_contents.contains(content))) {
      continue;
    }
    problems.push_back(path + " holds " + excerpt(content) + ", neither " +
                       (old_content ? excerpt(*old_content) : "absent") + " before nor " +
                       (new_content ? excerpt(*new_content) : "absent") + " after");
  }
  const std::set<std::string> faulted_contents = file_contents(faulted);
  // Any content that existed before and that the undisturbed run still keeps somewhere must also
  // exist somewhere in the faulted tree.
  for (const auto& [path, content] : before) {
    if (content != kDirectory && after_contents.contains(content) &&
        !faulted_contents.contains(content)) {
      problems.push_back("the content of " + path + " is lost: " + excerpt(content));
    }
  }
  return problems;
}

} // namespace twe::test
