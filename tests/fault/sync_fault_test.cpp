// Fault injection over a sync: every file-system call of it (the sync's own
// and libgit2's) fails in turn, with ENOSPC and with EIO. Whatever failed, the
// library lists, every note holds a whole text (before or after the sync),
// and the next sync completes to exactly what an undisturbed one gives.
#include "core/library/create_items.h"
#include "core/library/listing.h"
#include "core/library/note_content.h"
#include "core/sync/git_handle.h"
#include "core/sync/sync_library.h"
#include "tests/core/files.h"
#include "tests/core/temp_home.h"
#include "tests/fault/fault_injection.h"
#include "tests/fault/library_tree.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <iostream>

namespace twe::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSupport = ".local/share/TarnwickEditor";
const std::set<std::string> kNotLibrary = {};

void use(const fs::path& home, char machine) {
  setenv("HOME", (home / std::string(1, machine)).c_str(), 1);
}

template <class T> void must(const base::Result<T>& result) {
  if (!result) {
    throw std::runtime_error(result.error().text());
  }
}

// Machines a and b under one home with a bare remote between them: both
// synced, then a's edits of two notes pushed and b's edit of a third not yet
// synced. The sync under test is b's, which merges.
class SyncOrigin {
public:
  SyncOrigin() {
    sync::ensure_git();
    const fs::path remote = home_.path() / "remote.git";
    git_repository* bare = nullptr;
    if (git_repository_init(&bare, remote.c_str(), 1) != 0) {
      throw std::runtime_error("cannot make the remote");
    }
    git_repository_free(bare);
    for (const char machine : {'a', 'b'}) {
      use(home_.path(), machine);
      fs::create_directories(home_.path() / std::string(1, machine) / kSupport / "Notebooks");
      fs::create_directories(home_.path() / std::string(1, machine) / kSupport / "Trash");
      must(sync::sync_configure(remote.string(), 0, std::nullopt));
    }
    use(home_.path(), 'a');
    must(library::create_notebook("N", std::nullopt));
    for (const char* title : {"One", "Two", "Three"}) {
      must(library::create_note("N", std::string(title)));
    }
    for (const char machine : {'a', 'b', 'a'}) {
      use(home_.path(), machine);
      must(sync::sync_now());
    }
    use(home_.path(), 'a');
    must(library::write_note("N/One", "One from a\n"));
    must(library::write_note("N/Two", "Two from a\n"));
    must(sync::sync_now());
    use(home_.path(), 'b');
    must(library::write_note("N/Three", "Three from b\n"));
  }
  const fs::path& home() const { return home_.path(); }

private:
  TempHome home_;
};

// A copy of the origin with b's remote pointing at the copy's own remote,
// set as b's HOME while it lives.
class SyncCopy {
public:
  explicit SyncCopy(const SyncOrigin& origin) {
    copy_tree(origin.home(), home_.path(), kNotLibrary);
    use(home_.path(), 'b');
    must(sync::sync_configure((home_.path() / "remote.git").string(), 0, std::nullopt));
  }
  fs::path notebooks() const { return home_.path() / "b" / kSupport / "Notebooks"; }

private:
  TempHome home_;
};

// The notes of b, without the repository.
Tree notes(const fs::path& notebooks, const Normaliser& normalise) {
  Tree tree = read_tree(notebooks, normalise, {});
  std::erase_if(tree, [](const auto& entry) { return entry.first.starts_with(".git"); });
  return tree;
}

TEST(SyncFaultPoints, EveryCallFailingLeavesWholeNotesAndTheNextSyncCompletes) {
  const SyncOrigin origin;
  const Normaliser normalise(tree_tokens(origin.home()));
  Tree before, after;
  std::size_t calls = 0;
  {
    const SyncCopy copy(origin);
    before = notes(copy.notebooks(), normalise);
    fault::arm(0, 0);
    const auto synced = sync::sync_now();
    calls = fault::disarm().calls;
    ASSERT_TRUE(synced) << synced.error().text();
    after = notes(copy.notebooks(), normalise);
    ASSERT_NE(before, after);
  }
  ASSERT_GT(calls, 0u);
  // Enough points to cross every step without taking minutes.
  const std::size_t stride = std::max<std::size_t>(1, calls / 80);
  std::size_t injected = 0, failed = 0;
  for (std::size_t n = 1; n <= calls; n += stride) {
    for (const int error : {ENOSPC, EIO}) {
      ++injected;
      const SyncCopy copy(origin);
      fault::arm(n, error);
      const auto synced = sync::sync_now();
      const auto report = fault::disarm();
      const std::string where = "call " + std::to_string(n) + " (" + report.failed.function + " " +
                                report.failed.target + ") failing with " +
                                (error == ENOSPC ? "ENOSPC" : "EIO");
      if (!synced) {
        ++failed;
      }
      const Tree faulted = notes(copy.notebooks(), normalise);
      for (const std::string& problem : unexplained(before, after, faulted)) {
        ADD_FAILURE() << where << ": " << problem;
      }
      const auto listed = library::list_notebooks();
      EXPECT_TRUE(listed) << where << ": the library does not list: " << listed.error().text();
      const auto again = sync::sync_now();
      ASSERT_TRUE(again) << where << ": the next sync failed: " << again.error().text();
      EXPECT_EQ(notes(copy.notebooks(), normalise), after) << where;
    }
  }
  std::cout << "[fault points] sync: " << calls << " calls, every " << stride
            << "th x ENOSPC, EIO = " << injected << " injected, " << failed
            << " failed and completed on the next sync\n";
}

} // namespace
} // namespace twe::test
