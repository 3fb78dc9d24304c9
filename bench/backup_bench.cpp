// Backing up and restoring a library of about 200 MB: 10,000 notes in 40
// notebooks, 4,000 of them with an image and 3,000 with a kept version, and
// 100 notes in the trash (about 44,000 entries, under the 50,000 a backup may
// hold). Backup runs against tar piped through base64 plus sha256sum of every
// file; restore against base64 -d piped into tar followed by sync. A restore
// also runs in a child process, whose peak resident memory is set against
// the size of the backup file.
#include "bench/ratio.h"
#include "core/library/trash.h"
#include "core/transfer/backup/backup.h"
#include "core/transfer/backup/restore.h"
#include "tests/core/temp_home.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace twe;

// 10,000 notes spread round-robin over 40 notebooks gives each notebook 250 notes.
constexpr int kNotebooks = 40;
constexpr int kNotes = 10000;
constexpr int kImageEvery = 5;    // with kImageOffset: 2 of 5 notes have an image
constexpr int kVersionEvery = 10; // 3 of 10 notes have a version
constexpr std::size_t kImageSize = 42 * 1024;
constexpr int kTrashed = 100;
// Every restored copy holds about 17,000 directories, which are slow to
// remove again on some disks: restore runs fewer rounds than backup.
constexpr int kBackupRounds = 5;
// Each restore reads ours-0.twebackup, kept after the backup rounds.
constexpr int kRestoreRounds = 3;

// Used for every failure in this file, so a broken step never yields a ratio.
[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "backup bench: %s\n", what.c_str());
  std::exit(1);
}

// The file is checked for a full write and a successful close, so a short write aborts the bench.
void write_file(const fs::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      ::close(fd) != 0) {
    die("cannot write " + path.string());
  }
}

class Random {
public:
  // Xorshift with shifts 13, 7 and 17; the state must start nonzero, since a zero state stays zero
  // forever.
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Incompressible bytes, as images are.
  std::string bytes(std::size_t size) {
    std::string out(size, '\0');
    for (std::size_t at = 0; at < size; at += 8) {
      const std::uint64_t value = next();
      // The min handles sizes not divisible by 8: for size 10 the loop copies 8 bytes, then 2; 42
      // KiB images divide evenly.
      std::memcpy(out.data() + at, &value, std::min<std::size_t>(8, size - at));
    }
    return out;
  }
  // Appends random words until the size is reached, so the text may run a word and separator past
  // `size`.
  std::string text(const std::string& title, std::size_t size) {
    static const char* const kWords[] = {"note", "plan",   "库",      "笔记", "draft", "idea",
                                         "list", "review", "meeting", "todo", "版本"};
    std::string out = "# " + title + "\n\n";
    while (out.size() < size) {
      out += kWords[next() % std::size(kWords)];
      out += next() % 12 == 0 ? "\n" : " ";
    }
    return out;
  }

private:
  std::uint64_t state_ = 0x9e3779b97f4a7c15ULL;
};

// Zero-padded, e.g. 7 becomes "Notebook 07", so names have a fixed width.
std::string notebook_name(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "Notebook %02d", i);
  return name;
}

std::string note_name(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "Note %05d", i);
  return name;
}

void make_library(const fs::path& support) {
  Random random;
  const fs::path root = support / "Notebooks";
  fs::create_directories(root);
  fs::create_directories(support / "Trash");
  std::string top_order = "{\n  \"notebooks\": [";
  for (int b = 0; b < kNotebooks; ++b) {
    top_order += (b ? ", \"" : "\"") + notebook_name(b) + "\"";
    const fs::path notebook = root / notebook_name(b);
    fs::create_directories(notebook);
    write_file(notebook / ".notebook.json", "{\n  \"icon\": \"folder\",\n  \"colorHex\": null\n}");
    std::string order = "{\n  \"notebooks\": [],\n  \"notes\": [";
    // Notebook b holds notes b, b + 40, b + 80 and so on, the same assignment the trash loop
    // relies on through note % kNotebooks.
    for (int n = b; n < kNotes; n += kNotebooks) {
      order += (n == b ? "\"" : ", \"") + note_name(n) + "\"";
      const fs::path package = notebook / note_name(n);
      fs::create_directories(package);
      write_file(package / (note_name(n) + ".md"), random.text(note_name(n), 2500));
      write_file(package / ".note.json", "{\n  \"icon\": \"document\",\n  \"colorHex\": null\n}");
      // Residues 0 and 1 of 5 get an image: 4,000 of 10,000 notes.
      if (n % kImageEvery < 2) {
        fs::create_directories(package / "assets");
        write_file(package / "assets" / "image.png", random.bytes(kImageSize));
      }
      // Residues 0, 1 and 2 of 10 get a version: 3,000 notes.
      if (n % kVersionEvery < 3) {
        fs::create_directories(package / "versions");
        write_file(package / "versions" / "v-20240102-030405.md", random.text(note_name(n), 2500));
      }
    }
    write_file(notebook / ".order.json", order + "]\n}");
  }
  write_file(root / ".order.json", top_order + "],\n  \"notes\": []\n}");
  for (int n = 0; n < kTrashed; ++n) {
    // Every hundredth note: n = 3 gives note 300, found in Notebook 20 because 300 % 40 is 20.
    const int note = n * (kNotes / kTrashed);
    if (auto trashed =
            library::move_note_to_trash(notebook_name(note % kNotebooks) + "/" + note_name(note));
        !trashed) {
      die("trash: " + trashed.error().text());
    }
  }
}

// A nonzero status from std::system covers both a shell that could not run and a command that
// failed.
void run_shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    die("command failed: " + command);
  }
}

// Single quotes keep a path with spaces as one shell word.
std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

// Like twe::bench::compare, with an untimed step before every run: each run
// starts with nothing of the previous one waiting to be written out.
void compare_prepared(const std::string& name, double goal, int rounds,
                      const std::function<void()>& prepare, const std::function<void(int)>& ours,
                      const std::function<void(int)>& reference) {
  std::vector<double> mine, theirs;
  for (int round = 0; round < rounds; ++round) {
    // Syncing before each side means neither pays to flush the other's writes.
    prepare();
    mine.push_back(bench::seconds([&] { ours(round); }));
    prepare();
    theirs.push_back(bench::seconds([&] { reference(round); }));
  }
  const double a = bench::median(mine), b = bench::median(theirs);
  std::printf(
      "bench %s: ratio %.2f (goal <= %g)\n  ours %.6f s, reference %.6f s (medians of %d)\n",
      name.c_str(), a / b, goal, a, b, rounds);
  std::fflush(stdout);
}

// The peak resident memory, in bytes, of a child process that restores `file`.
long restore_peak_in_child(const fs::path& file) {
  const pid_t child = ::fork();
  if (child < 0) {
    die("fork failed");
  }
  // The child re-executes this program with --restore, so its peak resident memory counts only the
  // restore and not the library the parent built; if exec fails, status 127 makes the parent die.
  if (child == 0) {
    ::execl("/proc/self/exe", "backup_bench", "--restore", file.c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  // wait4 fills in the child's resource usage, which is where the peak memory comes from.
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    die("the restoring child failed");
  }
  // Linux reports ru_maxrss in kilobytes: 300,000 becomes 307,200,000 bytes.
  return usage.ru_maxrss * 1024L;
}

} // namespace

int main(int argc, char** argv) {
  // Child mode started by restore_peak_in_child; the exit status is the only result the parent
  // reads.
  if (argc == 3 && std::strcmp(argv[1], "--restore") == 0) {
    const auto restored = transfer::restore(argv[2]);
    if (!restored) {
      std::fprintf(stderr, "restore failed: %s\n", restored.error().text().c_str());
    }
    return restored ? 0 : 1;
  }

  test::TempHome home;
  const fs::path support = home.app_support();
  make_library(support);
  const fs::path out = home.path() / "out";
  fs::create_directories(out);
  // Flushes the freshly built library so its writes do not land in the first timed round.
  run_shell("sync");
  // Running from the support directory makes tar store the relative names Notebooks and Trash.
  const std::string tree = "cd " + quoted(support) + " && ";

  compare_prepared(
      "backup", 1.5, kBackupRounds, [] { ::sync(); },
      [&](int round) {
        // A file per round, so no round overwrites another's output.
        const auto result =
            transfer::backup((out / ("ours-" + std::to_string(round) + ".twebackup")).string());
        if (!result) {
          die("backup: " + result.error().text());
        }
      },
      [&](int round) {
        // The reference archives and encodes the tree, then hashes every file, with the hashes
        // thrown away.
        run_shell(tree + "tar -cf - Notebooks Trash | base64 > " +
                  quoted(out / ("reference-" + std::to_string(round) + ".b64")) +
                  " && find Notebooks Trash -type f -print0 | xargs -0 sha256sum > /dev/null");
      });

  const fs::path backup_file = out / "ours-0.twebackup";
  const fs::path reference_file = out / "reference-0.b64";
  // Only round 0's outputs are needed later; the others are removed to free disk space.
  for (int round = 1; round < kBackupRounds; ++round) {
    fs::remove(out / ("ours-" + std::to_string(round) + ".twebackup"));
    fs::remove(out / ("reference-" + std::to_string(round) + ".b64"));
  }
  compare_prepared(
      "restore", 2.0, kRestoreRounds, [] { ::sync(); },
      [&](int) {
        const auto result = transfer::restore(backup_file.string());
        if (!result) {
          die("restore: " + result.error().text());
        }
      },
      [&](int round) {
        // A fresh directory per round, since mkdir fails if it already exists.
        const fs::path into = out / ("extracted-" + std::to_string(round));
        run_shell("mkdir " + quoted(into) + " && cd " + quoted(into) + " && base64 -d " +
                  quoted(reference_file) + " | tar -xf - && sync");
      });

  const long peak = restore_peak_in_child(backup_file);
  const auto size = static_cast<double>(fs::file_size(backup_file));
  // For example, a 400 MB peak with a 200 MB backup gives ratio 2.00, under the goal of 2.5.
  std::printf("bench restore_peak_memory: ratio %.2f (goal <= 2.5)\n"
              "  peak resident %.1f MB, backup file %.1f MB\n",
              static_cast<double>(peak) / size, static_cast<double>(peak) / 1e6, size / 1e6);
  return 0;
}
