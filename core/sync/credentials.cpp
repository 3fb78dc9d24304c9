/*
 * Handles sync credentials for libgit2. HTTPS tokens are stored in and looked up from the desktop
 * secret service under a schema keyed by the remote. The credential callback offers the user's SSH
 * agent or the stored token, and CredentialState counts its calls so that each connection tries
 * only once.
 */
#include "core/sync/credentials.h"

#include <libsecret/secret.h>

namespace twe::sync {
namespace {

// The schema has a single string attribute, "remote". The entry with a null name ends the
// attribute list.
const SecretSchema* token_schema() {
  static const SecretSchema schema = {
      "app.tarnwick.editor.SyncToken",
      SECRET_SCHEMA_NONE,
      {{"remote", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

// A lookup error is discarded. Both an error and a missing entry give nullopt, so the callback
// treats either one as having no token.
std::optional<std::string> lookup_token(const std::string& remote) {
  GError* error = nullptr;
  gchar* token = secret_password_lookup_sync(token_schema(), nullptr, &error, "remote",
                                             remote.c_str(), nullptr);
  if (error != nullptr) {
    g_error_free(error);
  }
  if (token == nullptr) {
    return std::nullopt;
  }
  std::string value(token);
  secret_password_free(token);
  return value;
}

} // namespace

base::Status store_token(std::string_view remote, std::string_view token) {
  const std::string key(remote);
  GError* error = nullptr;
  // An empty token clears the entry for this remote instead of storing an empty secret.
  if (token.empty()) {
    secret_password_clear_sync(token_schema(), nullptr, &error, "remote", key.c_str(), nullptr);
  } else {
    const std::string secret(token);
    secret_password_store_sync(token_schema(), SECRET_COLLECTION_DEFAULT,
                               "TarnwickEditor sync token", secret.c_str(), nullptr, &error,
                               "remote", key.c_str(), nullptr);
  }
  // Either the clear or the store may report an error; the message is prefixed and returned as a
  // failed status.
  if (error != nullptr) {
    // The service's own message names no secret.
    std::string message = std::string("无法使用系统密钥环：") + error->message;
    g_error_free(error);
    return base::fail(std::move(message));
  }
  return {};
}

int provide_credentials(git_credential** out, const char*, const char* username_from_url,
                        unsigned int allowed_types, void* payload) {
  auto& state = *static_cast<CredentialState*>(payload);
  // The first call goes ahead. Every later call on the same state answers GIT_EAUTH, so a refused
  // login is not retried.
  if (++state.attempts > 1) {
    return GIT_EAUTH;
  }
  // When the URL names no user, "git" is used.
  const char* user = username_from_url != nullptr ? username_from_url : "git";
  // When both kinds are allowed, the SSH agent is tried first and the token is never looked up.
  if ((allowed_types & GIT_CREDENTIAL_SSH_KEY) != 0) {
    return git_credential_ssh_key_from_agent(out, user);
  }
  if ((allowed_types & GIT_CREDENTIAL_USERPASS_PLAINTEXT) != 0) {
    const auto token = lookup_token(state.remote);
    if (!token) {
      return GIT_EAUTH;
    }
    return git_credential_userpass_plaintext_new(out, user, token->c_str());
  }
  // Neither kind was offered, so the choice is left to libgit2.
  return GIT_PASSTHROUGH;
}

} // namespace twe::sync
