#include "core/transfer/backup/restore.h"

#include "core/base/base64.h"
#include "core/base/sha256.h"
#include "tests/core/backup_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;

// Lets the peak resident memory start again from what is resident now.
void reset_peak_resident() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident memory of this process, in bytes (VmHWM).
std::int64_t peak_resident() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) {
      return std::stoll(line.substr(6)) * 1024;
    }
  }
  return -1;
}

// Incompressible bytes that differ from file to file.
std::string noise(std::size_t size, std::uint64_t seed) {
  std::string bytes(size, '\0');
  std::uint64_t state = seed * 0x9e3779b97f4a7c15ULL + 1;
  for (std::size_t at = 0; at < size; at += sizeof state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    std::memcpy(bytes.data() + at, &state, std::min(sizeof state, size - at));
  }
  return bytes;
}

using RestoreMemory = test::TransferTest;

TEST_F(RestoreMemory, ALargeBackupIsNeverHeldWhole) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: the peak says nothing here";
#endif
  // 64 files of 2 MiB: a backup file of about 171 MB.
  const fs::path file = outside("large.twebackup");
  {
    std::ofstream out(file, std::ios::binary);
    out << R"({"format":"TarnwickEditor","version":1,"entries":[)"
        << R"({"path":"Notebooks"},{"path":"Trash"},{"path":"Notebooks/Big"})";
    std::string data;
    for (int i = 0; i < 64; ++i) {
      const std::string bytes = noise(2 * 1024 * 1024, static_cast<std::uint64_t>(i));
      data.clear();
      base::append_base64(data, bytes);
      out << R"(,{"path":"Notebooks/Big/)" << i << R"(.bin","data":")" << data << R"(","sha256":")"
          << base::sha256_hex(bytes) << R"("})";
    }
    out << "]}";
    ASSERT_TRUE(out.flush());
  }
  const auto size = static_cast<std::int64_t>(fs::file_size(file));

  // The restore runs in a child, which reports how far its peak rose.
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe_ends[0]);
    reset_peak_resident();
    const std::int64_t before = peak_resident();
    const auto restored = restore(file.string());
    const std::int64_t rise = peak_resident() - before;
    const bool sent = ::write(pipe_ends[1], &rise, sizeof rise) == sizeof rise;
    ::_exit(restored && before > 0 && sent ? 0 : 1);
  }
  ::close(pipe_ends[1]);
  std::int64_t rise = -1;
  const bool received = ::read(pipe_ends[0], &rise, sizeof rise) == sizeof rise;
  ::close(pipe_ends[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the restore failed";
  ASSERT_TRUE(received);
  // Not even one copy of the file: reading it whole would take all of it.
  EXPECT_LT(rise, size / 2) << "peak rose by " << rise << " bytes for a file of " << size;
  EXPECT_EQ(test::names_with_prefix(root(), "恢复 ").size(), 1u);
}

} // namespace
} // namespace twe::transfer
