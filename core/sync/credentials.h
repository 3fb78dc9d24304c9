#pragma once

#include "core/base/error.h"

#include <git2.h>

#include <optional>
#include <string>
#include <string_view>

namespace twe::sync {

// Keeps the HTTPS token of `remote` in the desktop's secret service; an empty
// token removes it. Never written to a file, never logged.
base::Status store_token(std::string_view remote, std::string_view token);

// What one connection's credential callback needs.
struct CredentialState {
  std::string remote;
  int attempts = 0;
};

// libgit2's credential callback: SSH keys through the user's agent, HTTPS
// with the token from the secret service. Each kind is offered once, so a
// refused login ends the connection instead of asking again.
int provide_credentials(git_credential** out, const char* url, const char* username_from_url,
                        unsigned int allowed_types, void* payload);

} // namespace twe::sync
