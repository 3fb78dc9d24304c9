/*
 * Runs a sync of the notebooks library against its configured remote and reports its status.
 * sync_now takes the cross-process SyncLock and the in-process running flag, then run_sync works
 * in phases. Under the storage lock it opens the repository, finishes any journal a killed sync
 * left, points origin at the URL and commits local changes. It then fetches without that lock,
 * merges the remote branch through a MergeJournal under the lock again, and pushes without it. The
 * outcome is written back into SyncConfig, and status_of adds ahead and behind counts read from
 * the repository.
 */
#include "core/sync/sync_library.h"

#include "core/base/try.h"
#include "core/library/paths.h"
#include "core/library/roots.h"
#include "core/library/storage_lock.h"
#include "core/sync/credentials.h"
#include "core/sync/merge_journal.h"
#include "core/sync/remote_address.h"
#include "core/sync/repository.h"
#include "core/sync/sync_config.h"
#include "core/sync/sync_hook.h"
#include "core/sync/tree_merge.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

namespace twe::sync {
namespace {

namespace fs = std::filesystem;

// Set for the length of run_sync; status_of and sync_running read it.
std::atomic<bool> running{false};

// One sync at a time per library, across processes too: a flock on a file of
// the application-support directory, released by the kernel if the process
// dies. While it is held, lock files in the repository are leftovers.
class SyncLock {
public:
  static base::Result<SyncLock> take() {
    const auto support = TWE_TRY(library::app_support());
    TWE_TRY(library::create_dir_all(support));
    const fs::path path = support / ".twe-sync-lock";
    // O_NOFOLLOW refuses a symlink at the lock path, and O_CLOEXEC keeps the descriptor, and so
    // the lock, out of child processes. The contents are never read, so read-only is enough.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      return base::fail_last_os();
    }
    // LOCK_NB makes a second sync fail at once with kSyncBusy instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return base::fail(kSyncBusy);
    }
    return SyncLock(fd);
  }
  // The moved-from lock gets -1, so only one destructor closes the descriptor, and that close also
  // releases the flock.
  SyncLock(SyncLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  SyncLock& operator=(SyncLock&&) = delete;
  ~SyncLock() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }

private:
  explicit SyncLock(int fd) : fd_(fd) {}
  int fd_;
};

// The callbacks' shared state for one connection.
struct Connection {
  CredentialState credentials;
  std::string rejected; // the remote's reason for refusing a reference
};

// The payload points at connection, which must outlive the fetch or push. The lambdas capture
// nothing, so they convert to the plain function pointers libgit2 takes.
git_remote_callbacks callbacks_for(Connection& connection) {
  git_remote_callbacks callbacks = GIT_REMOTE_CALLBACKS_INIT;
  callbacks.payload = &connection;
  callbacks.credentials = [](git_credential** out, const char* url, const char* user,
                             unsigned int types, void* payload) {
    return provide_credentials(out, url, user, types,
                               &static_cast<Connection*>(payload)->credentials);
  };
  // The progress callbacks only report the step to the hook; returning 0 lets the transfer go on.
  callbacks.transfer_progress = [](const git_indexer_progress*, void*) {
    call_sync_hook("fetch");
    return 0;
  };
  callbacks.push_transfer_progress = [](unsigned int, unsigned int, size_t, void*) {
    call_sync_hook("push");
    return 0;
  };
  // A non-null status is the remote's refusal of a reference. git_remote_push may still return
  // success, so push checks this text afterwards.
  callbacks.push_update_reference = [](const char*, const char* status, void* payload) {
    if (status != nullptr) {
      static_cast<Connection*>(payload)->rejected = status;
    }
    return 0;
  };
  return callbacks;
}

// Authentication failures are recognised by code or by "authentication" in libgit2's message. A
// non-fast-forward becomes kPushRejected, and anything else keeps libgit2's text after
// kUnreachable.
base::LibraryError network_error(int code) {
  const std::string detail = git_failure(code).text();
  if (code == GIT_EAUTH || detail.find("authentication") != std::string::npos) {
    return base::LibraryError::message(kAuthFailed);
  }
  if (code == GIT_ENONFASTFORWARD) {
    return base::LibraryError::message(kPushRejected);
  }
  return base::LibraryError::message(kUnreachable + detail);
}

base::Result<Remote> origin(git_repository* repo, const std::string& url) {
  git_remote* raw = nullptr;
  if (git_remote_lookup(&raw, repo, "origin") == 0) {
    Remote remote(raw);
    // An unchanged URL reuses the remote as it is.
    if (git_remote_url(remote.get()) == url) {
      return remote;
    }
    if (const int code = git_remote_set_url(repo, "origin", url.c_str()); code < 0) {
      return fail_git(code);
    }
    // What the old remote held says nothing about the new one.
    if (const int code = git_reference_remove(repo, kRemoteBranchRef);
        code < 0 && code != GIT_ENOTFOUND) {
      return fail_git(code);
    }
    // Looked up again because a loaded git_remote keeps the URL it was read with; set_url changes
    // only the configuration.
    remote.reset();
    if (const int code = git_remote_lookup(&raw, repo, "origin"); code < 0) {
      return fail_git(code);
    }
    return Remote(raw);
  }
  if (const int code = git_remote_create(&raw, repo, "origin", url.c_str()); code < 0) {
    return fail_git(code);
  }
  return Remote(raw);
}

struct Integration {
  bool changed = false;
  std::vector<std::string> copies;
};

// Finishes what a killed sync left, under the storage lock.
base::Status recover(git_repository* repo, const fs::path& root, Integration& integration) {
  // Runs before the journal is read, so that its index and reference writes are not blocked by a
  // leftover lock.
  remove_stale_git_locks(git_repository_path(repo));
  // A journal means an earlier sync stopped mid-merge. Finishing it counts as a change, and its
  // copies join this sync's list.
  if (auto journal = TWE_TRY(read_journal(repo))) {
    auto copies = TWE_TRY(finish_journal(repo, root, std::move(*journal)));
    integration.changed = true;
    integration.copies.insert(integration.copies.end(), copies.begin(), copies.end());
  }
  return {};
}

// Brings the remote's branch into the local one, under the storage lock.
// Saves made while the fetch ran wait for the next sync unless there is
// something to merge: a merge needs every local change committed first.
base::Status integrate(git_repository* repo, const fs::path& root, Integration& integration) {
  const auto theirs_id = TWE_TRY(reference_target(repo, kRemoteBranchRef));
  const auto head_id = TWE_TRY(reference_target(repo, kBranchRef));
  // Nothing to do when either branch is missing, both are equal, or the local branch already
  // contains the remote one. Only a result of 1 from descendant_of counts as containing.
  if (!theirs_id || !head_id || git_oid_equal(&*theirs_id, &*head_id) ||
      git_graph_descendant_of(repo, &*head_id, &*theirs_id) == 1) {
    return {};
  }
  // Saves made during the fetch are committed first, so the merge includes them and the journal's
  // from is the commit the folder matches.
  TWE_TRY(commit_changes(repo, "Local changes"));
  // Read again because commit_changes may have moved the branch.
  const auto ours_id = TWE_TRY(reference_target(repo, kBranchRef));
  // Starts as a fast-forward: to is the remote commit and there are no copies.
  MergeJournal journal{*ours_id, *theirs_id, false, {}};
  // When the remote already descends from the local commit, the fast-forward journal is kept;
  // otherwise a merge commit is built.
  if (git_graph_descendant_of(repo, &*theirs_id, &*ours_id) != 1) {
    const auto ours = TWE_TRY(commit_at(repo, *ours_id));
    const auto theirs = TWE_TRY(commit_at(repo, *theirs_id));
    const auto our_tree = TWE_TRY(tree_at(ours.get()));
    const auto their_tree = TWE_TRY(tree_at(theirs.get()));
    // Only histories without a common commit merge without a base: a base that cannot be
    // read would turn every change on both sides into a conflict.
    Tree base_tree;
    git_oid base_id;
    // A result of 0 gives a base tree, GIT_ENOTFOUND leaves base_tree null for unrelated
    // histories, and any other code fails.
    if (const int found = git_merge_base(&base_id, repo, &*ours_id, &*theirs_id); found == 0) {
      const auto base = TWE_TRY(commit_at(repo, base_id));
      base_tree = TWE_TRY(tree_at(base.get()));
    } else if (found != GIT_ENOTFOUND) {
      return fail_git(found);
    }
    // Compares commit times only; equal times count as not newer, so the local side wins ties.
    const bool theirs_newer = git_commit_time(theirs.get()) > git_commit_time(ours.get());
    const auto merged =
        TWE_TRY(merge_trees(repo, base_tree.get(), our_tree.get(), their_tree.get(), theirs_newer));
    const git_commit* parents[] = {ours.get(), theirs.get()};
    // The merge commit is made without moving any reference; the branch moves only inside
    // finish_journal, after the folder has changed.
    journal.to = TWE_TRY(make_commit(repo, merged.tree, parents, "Merge remote changes"));
    journal.copies = merged.copies;
  }
  // The journal is on disk before any file changes, so a kill during finish_journal is finished
  // later by recover.
  TWE_TRY(write_journal(repo, journal));
  const auto copies = TWE_TRY(finish_journal(repo, root, std::move(journal)));
  integration.changed = true;
  integration.copies.insert(integration.copies.end(), copies.begin(), copies.end());
  if (!copies.empty()) {
    // The copies are new files in the folder; committing them lets the push carry them.
    TWE_TRY(commit_changes(repo, "Conflict copies"));
  }
  return {};
}

base::Status fetch(git_remote* remote, const std::string& url) {
  call_sync_hook("fetch");
  Connection connection{{url, 0}, {}};
  git_fetch_options options = GIT_FETCH_OPTIONS_INIT;
  options.callbacks = callbacks_for(connection);
  // No pruning and no tags. The '+' in the refspec lets the tracking reference move even when the
  // remote history was rewritten, and only main is fetched.
  options.prune = GIT_FETCH_NO_PRUNE;
  options.download_tags = GIT_REMOTE_DOWNLOAD_TAGS_NONE;
  char refspec[] = "+refs/heads/main:refs/remotes/origin/main";
  char* refspecs[] = {refspec};
  const git_strarray list = {refspecs, 1};
  if (const int code = git_remote_fetch(remote, &list, &options, "sync: fetch"); code < 0) {
    return std::unexpected(network_error(code));
  }
  return {};
}

base::Status push(git_repository* repo, git_remote* remote, const std::string& url) {
  const auto ours = TWE_TRY(reference_target(repo, kBranchRef));
  const auto theirs = TWE_TRY(reference_target(repo, kRemoteBranchRef));
  // No push without a local branch, or when the tracking reference already points at the same
  // commit. A missing tracking reference still pushes.
  if (!ours || (theirs && git_oid_equal(&*ours, &*theirs))) {
    return {};
  }
  call_sync_hook("push");
  Connection connection{{url, 0}, {}};
  git_push_options options = GIT_PUSH_OPTIONS_INIT;
  options.callbacks = callbacks_for(connection);
  // Without '+' the remote refuses a non-fast-forward update, which network_error or the rejected
  // status turn into kPushRejected.
  char refspec[] = "refs/heads/main:refs/heads/main";
  char* refspecs[] = {refspec};
  const git_strarray list = {refspecs, 1};
  if (const int code = git_remote_push(remote, &list, &options); code < 0) {
    return std::unexpected(network_error(code));
  }
  // A refused reference can arrive alongside a successful return, and the callback's text is then
  // the only sign of it.
  if (!connection.rejected.empty()) {
    return base::fail(kPushRejected);
  }
  return {};
}

base::Result<library::storage::Guard> lock_storage() {
  return library::storage::lock();
}

// The storage guards live in scoped blocks, so the lock is released during the network transfers
// while saves go on. repo and remote outlive both blocks.
base::Result<Integration> run_sync(const std::string& url) {
  const auto root = TWE_TRY(library::notebooks_root());
  Integration integration;
  Repository repo;
  Remote remote;
  {
    const auto guard = TWE_TRY(lock_storage());
    TWE_TRY(library::ensure_roots());
    repo = TWE_TRY(open_library_repository(root));
    TWE_TRY(recover(repo.get(), root, integration));
    remote = TWE_TRY(origin(repo.get(), url));
    // Local edits are committed before the fetch, so the push carries them even when no merge is
    // needed.
    TWE_TRY(commit_changes(repo.get(), "Local changes"));
  }
  TWE_TRY(fetch(remote.get(), url));
  {
    const auto guard = TWE_TRY(lock_storage());
    TWE_TRY(integrate(repo.get(), root, integration));
  }
  TWE_TRY(push(repo.get(), remote.get(), url));
  return integration;
}

// Counts every commit reachable from from; it is used when there is no remote branch yet. A walker
// that cannot be created gives 0.
int count_commits(git_repository* repo, const git_oid& from) {
  git_revwalk* raw = nullptr;
  if (git_revwalk_new(&raw, repo) < 0) {
    return 0;
  }
  const GitHandle<git_revwalk, git_revwalk_free> walk(raw);
  git_revwalk_push(walk.get(), &from);
  int count = 0;
  git_oid id;
  while (git_revwalk_next(&id, walk.get()) == 0) {
    ++count;
  }
  return count;
}

// Ahead and behind from the repository, when there is one.
void count_divergence(SyncStatus& status) {
  // Errors are swallowed here: with no repository, or with unreadable references, ahead and behind
  // stay 0.
  const auto root = library::notebooks_root();
  // Checks for .git first, so asking for status never creates a repository, unlike
  // open_library_repository.
  if (!root || !fs::exists(*root / ".git")) {
    return;
  }
  ensure_git();
  git_repository* raw = nullptr;
  if (git_repository_open_ext(&raw, root->c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) < 0) {
    return;
  }
  const Repository repo(raw);
  const auto ours = reference_target(repo.get(), kBranchRef);
  const auto theirs = reference_target(repo.get(), kRemoteBranchRef);
  // An error reading either reference, or no local branch, leaves the counts at 0.
  if (!ours || !theirs || !*ours) {
    return;
  }
  if (!*theirs) {
    status.ahead = count_commits(repo.get(), **ours);
    return;
  }
  std::size_t ahead = 0, behind = 0;
  // ahead counts local commits the remote branch lacks, and behind the reverse.
  if (git_graph_ahead_behind(&ahead, &behind, repo.get(), &**ours, &**theirs) == 0) {
    status.ahead = static_cast<int>(ahead);
    status.behind = static_cast<int>(behind);
  }
}

SyncStatus status_of(const SyncConfig& config) {
  SyncStatus status{config.remote,  config.auto_minutes, 0, 0, config.last_sync, config.last_error,
                    running.load(), config.conflicts};
  // Without a remote there is nothing to compare, so the repository is not opened.
  if (!config.remote.empty()) {
    count_divergence(status);
  }
  return status;
}

// Keeps the outcome with the settings, which may have changed meanwhile.
base::Status record_outcome(const base::Result<Integration>& outcome) {
  // Reads the settings again under the storage lock, so changes made by sync_configure during the
  // sync are kept; only the outcome fields are replaced.
  const auto guard = TWE_TRY(lock_storage());
  SyncConfig config = TWE_TRY(read_sync_config());
  if (outcome) {
    // Success clears the error and replaces the conflicts with this run's copies, possibly none.
    // Failure only sets the error text and keeps the last sync time and the conflicts.
    config.last_sync = std::chrono::system_clock::now();
    config.last_error.reset();
    config.conflicts = outcome->copies;
  } else {
    config.last_error = outcome.error().text();
  }
  return write_sync_config(config);
}

} // namespace

// Shared fields use the same key names as sync.json, plus ahead, behind and running. An unset time
// or error becomes null.
base::Json to_json(const SyncStatus& status) {
  base::Json json{{"remote", status.remote},
                  {"autoMinutes", status.auto_minutes},
                  {"ahead", status.ahead},
                  {"behind", status.behind}};
  json["lastSync"] = status.last_sync
                         ? base::Json(base::to_rfc3339(*status.last_sync, base::UtcSuffix::Z))
                         : base::Json(nullptr);
  json["lastError"] = status.last_error ? base::Json(*status.last_error) : base::Json(nullptr);
  json["running"] = status.running;
  json["conflicts"] = status.conflicts;
  return json;
}

base::Result<SyncStatus> sync_status() {
  return status_of(TWE_TRY(read_sync_config()));
}

base::Result<SyncStatus> sync_configure(const std::string& remote, int auto_minutes,
                                        const std::optional<std::string>& token) {
  // An empty remote turns sync off and skips the address check.
  if (!remote.empty()) {
    TWE_TRY(check_remote(remote));
  }
  // The accepted range is 0 to 1440 minutes, with 0 meaning off.
  if (auto_minutes < 0 || auto_minutes > 24 * 60) {
    return base::fail("自动同步间隔无效");
  }
  // A token is stored only together with a remote. Without a token, whatever was stored before is
  // kept.
  if (token && !remote.empty()) {
    TWE_TRY(store_token(remote, *token));
  }
  SyncConfig config = TWE_TRY(read_sync_config());
  // A new remote clears the old error and conflict list; last_sync is kept.
  if (config.remote != remote) {
    config.last_error.reset();
    config.conflicts.clear();
  }
  config.remote = remote;
  config.auto_minutes = auto_minutes;
  TWE_TRY(write_sync_config(config));
  return status_of(config);
}

bool sync_running() {
  return running.load();
}

base::Result<SyncOutcome> sync_now() {
  const SyncConfig config = TWE_TRY(read_sync_config());
  if (config.remote.empty()) {
    return base::fail(kNoRemote);
  }
  // The stored address is checked again before use, not only in sync_configure.
  TWE_TRY(check_remote(config.remote));
  // The lock is held until sync_now returns, including while record_outcome runs.
  const auto sync_lock = TWE_TRY(SyncLock::take());
  if (running.exchange(true)) {
    return base::fail(kSyncBusy);
  }
  // Ended's destructor clears running however run_sync returns, so the flag is already false when
  // the outcome is recorded and status is read.
  const auto outcome = [&config] {
    struct Ended {
      ~Ended() { running = false; }
    } ended;
    return run_sync(config.remote);
  }();
  // A failure to record the outcome is returned in place of the sync's own result.
  TWE_TRY(record_outcome(outcome));
  if (!outcome) {
    return std::unexpected(outcome.error());
  }
  // Status is built from a fresh read, so it shows the outcome just recorded.
  return SyncOutcome{status_of(TWE_TRY(read_sync_config())), outcome->changed};
}

} // namespace twe::sync
