// atomic_write of a 4 KiB file against the bare floor: the same steps written
// as a tight C loop (create, write, fsync, rename, directory fsync).
#include "bench/ratio.h"
#include "core/library/atomic_write.h"
#include "tests/core/temp_home.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Any failed step prints the errno text under the given label and ends the whole run with status
// 1, so a broken reference never produces a ratio.
void check(bool ok, const char* what) {
  if (!ok) {
    std::perror(what);
    std::exit(1);
  }
}

void bare_write(const fs::path& dir, const fs::path& target, const std::string& bytes) {
  const fs::path temporary = dir / ".bare-write-temporary";
  // O_EXCL succeeds on each call only because the previous call's rename moved the temporary away;
  // a temporary left by an aborted run makes this open fail and stops the bench.
  const int fd = open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  check(fd >= 0, "open");
  check(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
  check(fsync(fd) == 0, "fsync");
  check(rename(temporary.c_str(), target.c_str()) == 0, "rename");
  // The directory fsync after the rename makes the new name itself durable, the last of the steps
  // the reference mirrors.
  const int dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  check(dir_fd >= 0, "open dir");
  check(fsync(dir_fd) == 0, "fsync dir");
  close(dir_fd);
  close(fd);
}

} // namespace

int main() {
  twe::test::TempHome home;
  const fs::path dir = home.path() / "bench";
  fs::create_directories(dir);
  const std::string bytes(4096, 'x');
  // Each timed sample is 50 writes, so per-call noise averages out; with goal 1.15, samples of
  // 0.115 s against 0.100 s sit exactly at the limit.
  constexpr int kWrites = 50;

  twe::bench::compare(
      "atomic_write_4k", 1.15, 15,
      [&] {
        for (int i = 0; i < kWrites; ++i)
          if (auto written = twe::library::atomic_write(dir / "ours.md", bytes); !written) {
            std::fprintf(stderr, "atomic_write: %s\n", written.error().text().c_str());
            std::exit(1);
          }
      },
      [&] {
        for (int i = 0; i < kWrites; ++i)
          bare_write(dir, dir / "bare.md", bytes);
      });
}
