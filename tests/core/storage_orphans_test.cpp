/*
 * Tests the sweeping of leftover temporary entries. sweep_top_orphans clears entries in the
 * application-support directory itself, and sweep_deep_orphans also reaches entries deeper down;
 * each returns how many entries it removed. Names are matched exactly by prefix, and symbolic
 * links are neither followed nor removed. An entry is kept while its owner holds a flock lock on
 * it, whether that owner is this process or another one. The last test runs the setup hook to show
 * that stale entries are cleared before the library is prepared.
 */
#include "core/library/orphans.h"
#include "core/library/stage.h"
#include "core/shell/setup.h"

#include "tests/core/fake_platform.h"
#include "tests/core/library_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace twe::library {
namespace {

namespace fs = std::filesystem;
using test::write_bytes;

class Orphans : public test::LibraryTest {
protected:
  fs::path support() const { return home_.app_support(); }
  // A snapshot of the whole library lets the test compare everything before and after a sweep.
  std::map<std::string, std::string> tree() const { return test::library_snapshot(support()); }
};

TEST_F(Orphans, RemovesTemporaryEntriesAtAnyDepthAndNothingElse) {
  fs::create_directories(make_note("Work/Plan", "# Plan\n") / "assets");
  write_bytes(root() / "Work/.order.json", "{}");
  // Names close to the temporary ones must survive: ".twe-writer" lacks the hyphen after "write",
  // and "twe-write-1" lacks the leading dot.
  write_bytes(root() / "Work/.twe-writer", "not a temporary name");
  write_bytes(root() / "Work/twe-write-1", "nor this");
  write_bytes(trash() / "0b0e5ae2-8d36-4d5e-9c3c-0a5b8e7e2f11/meta.json", "{}");
  // The snapshot is taken before the temporaries are added, so equality after the sweeps proves
  // that exactly those entries went.
  const auto kept = tree();

  write_bytes(support() / ".twe-write-1", "prefs");
  write_bytes(root() / "Work/.twe-write-2", "order");
  write_bytes(root() / "Work/Plan/assets/.twe-write-3", "image");
  write_bytes(trash() / "0b0e5ae2-8d36-4d5e-9c3c-0a5b8e7e2f11/.twe-write-4", "meta");
  // A stage directory with contents is removed whole and counts as one entry.
  write_bytes(support() / ".twe-stage-5/notebook/Trip/Trip.md", "# Trip\n");
  fs::create_directories(support() / ".twe-stage-5/notebook/Trip/assets");
  fs::create_directories(support() / ".twe-copy-6/Plan copy");
  write_bytes(support() / ".twe-initialize-7/开始使用/.order.json", "{}");
  fs::create_directories(support() / ".twe-export-8");
  write_bytes(support() / ".twe-pdf-9.pdf", "%PDF-");

  // The start takes the six in the application-support directory itself, the
  // walk after it the three deeper down.
  EXPECT_EQ(sweep_top_orphans(), 6u);
  // The three deeper entries are the write temporaries under Work, under the assets directory and
  // in the trash entry.
  EXPECT_EQ(sweep_deep_orphans(), 3u);
  EXPECT_EQ(tree(), kept);
  // A second deep sweep finds nothing left to remove.
  EXPECT_EQ(sweep_deep_orphans(), 0u);
}

TEST_F(Orphans, NeverFollowsALinkOrRemovesWhatItNames) {
  const fs::path outside = home_.path() / "outside";
  write_bytes(outside / ".twe-write-1", "someone else's");
  write_bytes(outside / "kept", "kept");
  // This link leads out of the notebooks root to a directory holding a temporary-named file, which
  // must not be reached through it.
  fs::create_directory_symlink(outside, root() / "Linked");
  // This link's own name matches a temporary prefix, yet the link is kept.
  fs::create_directory_symlink(outside, support() / ".twe-stage-link");
  write_bytes(support() / ".twe-stage-2/notebook/a.md", "a");
  fs::create_directory_symlink(outside, support() / ".twe-stage-2/notebook/link");
  fs::create_symlink(outside / "kept", support() / ".twe-stage-2/file-link");

  // Only .twe-stage-2 is counted. The links inside it go with it, and their targets stay
  // unchanged.
  EXPECT_EQ(sweep_deep_orphans(), 1u);
  EXPECT_FALSE(fs::exists(support() / ".twe-stage-2"));
  EXPECT_TRUE(fs::is_symlink(root() / "Linked"));
  EXPECT_TRUE(fs::is_symlink(support() / ".twe-stage-link"));
  EXPECT_EQ(test::tree_of(outside), (std::map<std::string, std::string>{
                                        {".twe-write-1", "someone else's"}, {"kept", "kept"}}));
}

// The owner's lock is what tells a live entry from an orphan: whoever holds
// it, in this process or another, keeps the entry; once the owner is gone,
// however it ended, the next sweep takes it.
TEST_F(Orphans, LeavesWhatALiveOwnerHolds) {
  {
    // While the stage object lives, its entry stays, as the sweep below shows.
    auto stage = Stage::create(support(), ".twe-stage-");
    ASSERT_TRUE(stage);
    write_bytes(stage->path() / "notebook/a.md", "a");
    const fs::path writing = root() / ".twe-write-0b0e5ae2";
    write_bytes(writing, "half");
    // An exclusive flock on the half-written file marks it as owned.
    const int held = ::open(writing.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    EXPECT_EQ(sweep_deep_orphans(), 0u);
    EXPECT_TRUE(fs::exists(stage->path() / "notebook/a.md"));
    EXPECT_TRUE(fs::exists(writing));
    ::close(held);
    // Once the descriptor is closed, the lock is gone and the sweep removes the file. The stage
    // survives because its object is still alive.
    EXPECT_EQ(sweep_deep_orphans(), 1u);
    EXPECT_FALSE(fs::exists(writing));
  }

  // Another process makes a stage and dies without removing it.
  int to_child[2], from_child[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(from_child), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child makes a stage, reports on the pipe and waits. It then leaves with _exit, which runs
  // no destructors, so the stage stays on disk while the lock ends with the process.
  if (child == 0) {
    auto stage = Stage::create(support(), ".twe-stage-");
    const char ready = stage ? 'y' : 'n';
    (void)!::write(from_child[1], &ready, 1);
    char go;
    (void)!::read(to_child[0], &go, 1);
    ::_exit(0);
  }
  char ready = 0;
  EXPECT_EQ(::read(from_child[0], &ready, 1), 1);
  EXPECT_EQ(ready, 'y');
  // While the child is alive, its stage is kept.
  EXPECT_EQ(sweep_deep_orphans(), 0u);
  const auto stages = [&] {
    const auto names = test::entry_names(support());
    return std::count_if(names.begin(), names.end(),
                         [](const std::string& name) { return name.starts_with(".twe-stage-"); });
  };
  EXPECT_EQ(stages(), 1);
  // Whatever went wrong above, the child is let go.
  EXPECT_EQ(::write(to_child[1], "x", 1), 1);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  // After the child has exited, its lock is released and the sweep takes the stage.
  EXPECT_EQ(sweep_deep_orphans(), 1u);
  EXPECT_EQ(stages(), 0);
  for (const int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) {
    ::close(fd);
  }
}

TEST_F(Orphans, TheStartSweepsBeforeItPreparesTheLibrary) {
  fs::remove_all(root());
  write_bytes(support() / ".twe-initialize-1/开始使用/.order.json", "{}");
  write_bytes(support() / ".twe-write-2", "{}");
  test::FakePlatform platform;
  shell::run_setup_hook(platform);
  // The stale entries are gone, and the lock file, both roots and the preferences file are
  // present.
  EXPECT_EQ(test::entry_names(support()),
            (std::vector<std::string>{".twe-lock", "Notebooks", "Trash", "app-prefs.json"}));
  // The root removed above comes back with its default notebooks and order file, so preparation
  // ran after the sweep.
  EXPECT_EQ(test::entry_names(root()),
            (std::vector<std::string>{".order.json", "学习与记录", "工作与计划", "开始使用"}));
}

} // namespace
} // namespace twe::library
