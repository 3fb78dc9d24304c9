// Remote addresses, unreachable remotes and a remote that moved during a sync.
#include "core/library/create_items.h"
#include "core/sync/credentials.h"
#include "core/sync/git_handle.h"
#include "core/sync/remote_address.h"
#include "core/sync/sync_hook.h"
#include "tests/core/fake_platform.h"
#include "tests/core/files.h"
#include "tests/core/sync_fixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>

namespace twe::test {
namespace {

using ::testing::StartsWith;

TEST(RemoteAddress, AcceptsSshHttpsAndAbsolutePathsOnly) {
  for (const char* good : {"ssh://git@example.org/notes.git", "ssh://example.org:2222/srv/notes",
                           "git@example.org:notes.git", "https://example.org/u/notes.git",
                           "https://git@example.org/notes.git", "/srv/notes.git"}) {
    EXPECT_TRUE(sync::check_remote(good)) << good;
  }
  for (const char* bad :
       {"", "-oProxyCommand=touch /tmp/x", "ssh://-oProxyCommand=x/notes", "ssh://git@-x/notes",
        "git@example.org:-notes", "-u@example.org:notes", "relative/notes", "file:///srv/notes",
        "ext::sh -c touch% /tmp/x", "http://example.org/notes.git",
        "https://user:secret@example.org/notes.git", "/srv/notes\n.git", "/srv/no tes",
        "https://example.org", "ssh://host\t/x"}) {
    const auto checked = sync::check_remote(bad);
    ASSERT_FALSE(checked) << bad;
    EXPECT_EQ(checked.error().text(), sync::kBadRemote) << bad;
  }
}

class SyncRemoteTest : public SyncTest {
protected:
  void SetUp() override {
    use('a');
    ASSERT_TRUE(library::create_notebook("N", std::nullopt));
    ASSERT_TRUE(library::create_note("N", std::string("Plan")));
    converge();
  }
};

TEST_F(SyncRemoteTest, ABadAddressIsRefusedAndChangesNothing) {
  use('a');
  const auto before = sync::sync_status();
  const auto refused = sync::sync_configure("-oProxyCommand=touch x", 5, std::nullopt);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), sync::kBadRemote);
  const auto after = sync::sync_status();
  EXPECT_EQ(after->remote, before->remote);
  EXPECT_EQ(after->auto_minutes, before->auto_minutes);
}

// A loopback port with nothing listening.
int closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

TEST_F(SyncRemoteTest, AnUnreachableRemoteGivesAClearMessageAndChangesNothing) {
  std::filesystem::create_directories(home_.path() / "plain folder");
  const std::string remotes[] = {
      "https://127.0.0.1:" + std::to_string(closed_port()) + "/notes.git",
      (home_.path() / "plain-folder").string(),
  };
  std::filesystem::create_directories(remotes[1]);
  for (const auto& address : remotes) {
    save('a', "N/Plan", "edited while the remote is away\n");
    ASSERT_TRUE(sync::sync_configure(address, 0, std::nullopt));
    const auto library = files('a');
    const auto failed = sync::sync_now();
    ASSERT_FALSE(failed) << address;
    EXPECT_THAT(failed.error().text(), StartsWith(sync::kUnreachable)) << address;
    EXPECT_EQ(files('a'), library);
    const auto status = sync::sync_status();
    EXPECT_EQ(status->last_error, failed.error().text());
    EXPECT_FALSE(status->running);
  }
  // Back to the real remote: the edit goes through.
  ASSERT_TRUE(sync::sync_configure(remote().string(), 0, std::nullopt));
  sync_on('a');
  sync_on('b');
  EXPECT_EQ(text('b', "N/Plan"), "edited while the remote is away\n");
  EXPECT_EQ(sync::sync_status()->last_error, std::nullopt);
}

TEST(SyncCredentials, ARefusedLoginIsNotAskedAgain) {
  // Credentials are asked for inside a sync, which has set up libgit2 by then.
  sync::ensure_git();
  sync::CredentialState state{"ssh://git@example.org/notes.git", 0};
  git_credential* credential = nullptr;
  ASSERT_EQ(sync::provide_credentials(&credential, "ssh://git@example.org/notes.git", "git",
                                      GIT_CREDENTIAL_SSH_KEY, &state),
            0);
  ASSERT_NE(credential, nullptr);
  EXPECT_EQ(git_credential_get_username(credential), std::string("git"));
  git_credential_free(credential);
  EXPECT_EQ(sync::provide_credentials(&credential, "ssh://git@example.org/notes.git", "git",
                                      GIT_CREDENTIAL_SSH_KEY, &state),
            GIT_EAUTH);
}

// Stands for another machine's push: a commit on the remote's branch that
// adds the note "N/Elsewhere".
void advance_remote(const std::filesystem::path& bare) {
  git_repository* repo = nullptr;
  ASSERT_EQ(git_repository_open_bare(&repo, bare.c_str()), 0);
  git_oid head_id;
  ASSERT_EQ(git_reference_name_to_id(&head_id, repo, "refs/heads/main"), 0);
  git_commit* head = nullptr;
  ASSERT_EQ(git_commit_lookup(&head, repo, &head_id), 0);
  git_tree* tree = nullptr;
  ASSERT_EQ(git_commit_tree(&tree, head), 0);
  git_index* index = nullptr;
  ASSERT_EQ(git_index_new(&index), 0);
  ASSERT_EQ(git_index_read_tree(index, tree), 0);
  const std::string text = "# Elsewhere\n";
  git_index_entry entry{};
  entry.path = "N/Elsewhere/Elsewhere.md";
  entry.mode = GIT_FILEMODE_BLOB;
  ASSERT_EQ(git_blob_create_from_buffer(&entry.id, repo, text.data(), text.size()), 0);
  ASSERT_EQ(git_index_add(index, &entry), 0);
  git_oid tree_id, commit_id;
  ASSERT_EQ(git_index_write_tree_to(&tree_id, index, repo), 0);
  git_tree* new_tree = nullptr;
  ASSERT_EQ(git_tree_lookup(&new_tree, repo, &tree_id), 0);
  git_signature* who = nullptr;
  ASSERT_EQ(git_signature_now(&who, "Elsewhere", "elsewhere@example.invalid"), 0);
  const git_commit* parents[] = {head};
  ASSERT_EQ(git_commit_create(&commit_id, repo, "refs/heads/main", who, who, nullptr, "elsewhere",
                              new_tree, 1, parents),
            0);
  git_signature_free(who);
  git_tree_free(new_tree);
  git_index_free(index);
  git_tree_free(tree);
  git_commit_free(head);
  git_repository_free(repo);
}

TEST_F(SyncRemoteTest, ANewRemoteReceivesTheWholeLibrary) {
  const auto moved = home_.path() / "moved.git";
  git_repository* bare = nullptr;
  ASSERT_EQ(git_repository_init(&bare, moved.c_str(), 1), 0);
  git_repository_free(bare);
  use('a');
  ASSERT_TRUE(sync::sync_configure(moved.string(), 0, std::nullopt));
  sync_on('a');
  ASSERT_EQ(git_repository_open_bare(&bare, moved.c_str()), 0);
  git_oid head;
  EXPECT_EQ(git_reference_name_to_id(&head, bare, "refs/heads/main"), 0);
  git_repository_free(bare);
  EXPECT_EQ(sync::sync_status()->ahead, 0);
}

// Another machine's push arrives between this sync's fetch and its push.
TEST_F(SyncRemoteTest, APushRefusedAsNotFastForwardIsFollowedByASyncThatSucceeds) {
  save('a', "N/Plan", "# Plan\n\nfrom a\n");
  static std::filesystem::path bare;
  bare = remote();
  sync::set_sync_hook([](const char* step) {
    if (std::string_view(step) == "push") {
      sync::set_sync_hook(nullptr);
      advance_remote(bare);
    }
  });
  use('a');
  const auto refused = sync::sync_now();
  sync::set_sync_hook(nullptr);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), sync::kPushRejected);
  EXPECT_EQ(sync::sync_status()->last_error, sync::kPushRejected);
  converge();
  EXPECT_EQ(files('a'), files('b'));
  EXPECT_EQ(text('b', "N/Plan"), "# Plan\n\nfrom a\n");
  EXPECT_EQ(text('b', "N/Elsewhere"), "# Elsewhere\n");
}

} // namespace
} // namespace twe::test

namespace twe::test {
namespace {

// The commands as the pages call them, and the close of the program.
class SyncCommandsTest : public SyncTest {};

TEST_F(SyncCommandsTest, SyncNowAnswersTheStatusAndTellsEveryWindowWhatChanged) {
  use('a');
  ASSERT_TRUE(library::create_notebook("N", std::nullopt));
  sync_on('a');
  use('b');
  Bridge bridge;
  bridge.platform.labels = {"main", "content-1"};
  const auto answer = bridge.call("sync_now");
  ASSERT_TRUE(answer) << answer.error();
  const auto status = nlohmann::json::parse(*answer);
  EXPECT_EQ(status.at("remote"), remote().string());
  EXPECT_EQ(status.at("running"), false);
  EXPECT_TRUE(status.at("lastSync").is_string());
  EXPECT_TRUE(status.at("lastError").is_null());
  EXPECT_TRUE(std::filesystem::exists(root('b') / "N/.notebook.json"));
  for (const char* window : {"main", "content-1"}) {
    EXPECT_EQ(bridge.platform.payloads(window, "twe-library-synced").size(), 1u) << window;
    ASSERT_EQ(bridge.platform.payloads(window, "twe-sync-status").size(), 1u) << window;
  }
  // Nothing new: no library change to announce.
  ASSERT_TRUE(bridge.call("sync_now"));
  EXPECT_EQ(bridge.platform.payloads("main", "twe-library-synced").size(), 1u);

  const auto refused =
      bridge.call("sync_configure", {{"remote", "ssh://-oProxyCommand=x/y"}, {"autoMinutes", 5}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), sync::kBadRemote);
  const auto shown = nlohmann::json::parse(*bridge.call("sync_status"));
  EXPECT_EQ(shown.at("remote"), remote().string());
  EXPECT_EQ(shown.at("autoMinutes"), 0);
}

TEST_F(SyncCommandsTest, AQuitWithAutomaticSyncSendsTheSavedNotesBeforeTheExit) {
  use('a');
  ASSERT_TRUE(library::create_notebook("N", std::nullopt));
  ASSERT_TRUE(library::create_note("N", std::string("Plan")));
  ASSERT_TRUE(sync::sync_configure(remote().string(), 10, std::nullopt));
  FakePlatform platform;
  shell::Lifecycle lifecycle{platform};
  lifecycle.request_quit();
  const auto asked = nlohmann::json::parse(platform.payloads("main", "twe-save-before-close")[0]);
  ASSERT_TRUE(lifecycle.finish_close("main", true, asked.at("requestId"), true));
  ASSERT_TRUE(platform.run_until([&] { return !platform.exit_requests.empty(); }));
  EXPECT_EQ(platform.exit_requests, std::vector<int>{0});
  sync_on('b');
  EXPECT_EQ(text('b', "N/Plan"), "# Plan\n");
}

} // namespace
} // namespace twe::test
