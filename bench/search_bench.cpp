// Searching a library of 10,000 notes, 200 MB of mixed Chinese and ASCII
// Markdown, for text that occurs nowhere, against ripgrep doing the same
// case-insensitive fixed-string search on one thread over the same files
// (`rg -j1 -i -F -c`). Both read every note; the search also lists the library
// and checks each note package as opening a note does.
#include "bench/ratio.h"
#include "core/library/paths.h"
#include "core/transfer/search/search.h"
#include "tests/core/temp_home.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace twe;

constexpr int kTopLevel = 25;
constexpr int kChildren = 3; // so 100 notebooks
constexpr int kNotesEach = 100;
// Notes of 10 to 30 KB, 200 MB in all.
constexpr std::size_t kSmallestNote = 10'000;
constexpr std::size_t kNoteSpread = 20'000;

const std::vector<std::string> kWords = {
    "the",     "note",    "editor", "markdown", "table",   "image",  "search", "library",
    "version", "export",  "import", "render",   "window",  "layout", "theme",  "color",
    "draft",   "save",    "merge",  "column",   "heading", "list",   "link",   "code",
    "block",   "inline",  "math",   "formula",  "value",   "result", "report", "meeting",
    "plan",    "budget",  "design", "review",   "release", "build",  "test",   "deploy",
    "server",  "client",  "data",   "model",    "index",   "cache",  "file",   "folder",
    "Monday",  "Tuesday", "Alpha",  "Beta",     "HTTP",    "JSON",   "API",    "CPU"};

// A fixed-seed generator, so every run searches the same library.
class Random {
public:
  std::uint32_t below(std::uint32_t bound) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>((state_ >> 11) % bound);
  }

private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

void append_ideograph(std::string& text, char32_t c) {
  text += static_cast<char>(0xE0 | (c >> 12));
  text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  text += static_cast<char>(0x80 | (c & 0x3F));
}

// One Markdown line: a heading, list item, quote, table row or plain text,
// made of Chinese phrases and English words.
std::string markdown_line(Random& random) {
  static const char* const kStarts[] = {"## ", "- ", "1. ", "> ", "- [ ] ", "| ", "", "", ""};
  std::string line = kStarts[random.below(std::size(kStarts))];
  const std::uint32_t parts = 1 + random.below(6);
  for (std::uint32_t part = 0; part < parts; ++part) {
    if (random.below(2) == 0) {
      const std::uint32_t length = 4 + random.below(30);
      for (std::uint32_t i = 0; i < length; ++i) {
        append_ideograph(line, 0x4E00 + random.below(0x9FA5 - 0x4E00));
      }
      line += random.below(3) ? "，" : "。";
    } else {
      const std::uint32_t length = 2 + random.below(10);
      for (std::uint32_t i = 0; i < length; ++i) {
        const std::string& word = kWords[random.below(kWords.size())];
        line += random.below(8) ? word : "**" + word + "**";
        line += ' ';
      }
    }
  }
  return line;
}

std::string note_text(Random& random, const std::string& title) {
  std::string text = "# " + title + "\n\n";
  const std::size_t size = kSmallestNote + random.below(kNoteSpread + 1);
  while (text.size() < size) {
    if (random.below(40) == 0) {
      text += "```js\nconst value = compute(input, 42);\n```\n";
    }
    text += markdown_line(random);
    text += random.below(20) ? "\n" : "\r\n";
    if (random.below(5) == 0) {
      text += "\n";
    }
  }
  return text;
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    std::fprintf(stderr, "search bench: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// Whole note packages, so that reading them writes nothing. Answers the bytes of text.
std::size_t make_library(const fs::path& root) {
  Random random;
  std::size_t bytes = 0;
  for (int top = 0; top < kTopLevel; ++top) {
    const fs::path parent = root / ("Notebook " + std::to_string(top));
    for (int child = 0; child <= kChildren; ++child) {
      const fs::path notebook = child == 0 ? parent : parent / ("Child " + std::to_string(child));
      for (int note = 0; note < kNotesEach; ++note) {
        const std::string title = "Note " + std::to_string(note);
        const fs::path package = notebook / title;
        fs::create_directories(package / "assets");
        fs::create_directories(package / "versions");
        write_file(package / ".note.json", "{\n  \"icon\": \"document\",\n  \"colorHex\": null\n}");
        const std::string text = note_text(random, title);
        write_file(package / (title + ".md"), text);
        bytes += text.size();
      }
    }
  }
  return bytes;
}

// The exit status of `rg -j1 -i -F -c query dir`, its output discarded.
int run_ripgrep(const std::string& query, const fs::path& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"rg", "-j1", "-i", "-F", "-c", query, dir.string()};
  std::vector<char*> argv;
  for (auto& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_t child;
  const int spawned = posix_spawnp(&child, "rg", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    std::fprintf(stderr, "search bench: cannot run rg (install the ripgrep package)\n");
    std::exit(1);
  }
  return WEXITSTATUS(status);
}

void search_nothing(const std::string& query) {
  const auto hits = transfer::search_notes(query);
  if (!hits || !hits->empty()) {
    std::fprintf(stderr, "search bench: the search for \"%s\" %s\n", query.c_str(),
                 hits ? "found something" : hits.error().text().c_str());
    std::exit(1);
  }
}

void ripgrep_nothing(const std::string& query, const fs::path& dir) {
  // ripgrep answers 1 when nothing matched.
  if (run_ripgrep(query, dir) != 1) {
    std::fprintf(stderr, "search bench: rg found \"%s\" or failed\n", query.c_str());
    std::exit(1);
  }
}

} // namespace

int main() {
  test::TempHome home;
  const fs::path root = *library::notebooks_root();
  fs::create_directories(*library::trash_root());
  std::size_t bytes = 0;
  const double generation = bench::seconds([&] { bytes = make_library(root); });
  std::printf("search bench: %d notes, %.0f MB of Markdown, made in %.1f s\n",
              kTopLevel * (kChildren + 1) * kNotesEach, static_cast<double>(bytes) / 1e6,
              generation);

  // An ASCII query, whose letters may come in either case, and a Chinese one.
  for (const auto& [name, query] : {std::pair<std::string, std::string>{"search", "Zephyr Quokka"},
                                    {"search_chinese", "量子纠缠的实验"}}) {
    // The first runs warm the caches and check that neither finds anything.
    search_nothing(query);
    ripgrep_nothing(query, root);
    bench::compare(
        name, 2.0, 7, [&query] { search_nothing(query); },
        [&query, &root] { ripgrep_nothing(query, root); });
  }
  return 0;
}
