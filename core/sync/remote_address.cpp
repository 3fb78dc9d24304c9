#include "core/sync/remote_address.h"

namespace twe::sync {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A host or user part: no option-like start and nothing that a transport
// would read as more than a name.
bool plain_name(std::string_view name) {
  // The allowed set includes brackets and ':', so bracketed IPv6 hosts and host:port pass.
  if (name.empty() || name.front() == '-') {
    return false;
  }
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == '_' || c == '[' || c == ']' || c == ':';
    if (!ok) {
      return false;
    }
  }
  return true;
}

// "scheme://[user@]host[:port]/path"
bool url_address(std::string_view rest) {
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos || slash == 0) {
    return false;
  }
  std::string_view authority = rest.substr(0, slash);
  // rfind takes the last '@', so everything after it is the host part.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    // A user with a password would keep a secret in the settings file.
    const std::string_view user = authority.substr(0, at);
    if (!plain_name(user) || user.find(':') != std::string_view::npos) {
      return false;
    }
    authority = authority.substr(at + 1);
  }
  return plain_name(authority);
}

// "user@host:path", the path not starting with "-".
bool scp_address(std::string_view remote) {
  const std::size_t at = remote.find('@');
  const std::size_t colon = remote.find(':');
  // Example: "git@host:notes" gives user "git", host "host" and path "notes". A missing '@' or
  // ':', or a ':' before the '@', fails.
  if (at == std::string_view::npos || colon == std::string_view::npos || colon < at) {
    return false;
  }
  const std::string_view path = remote.substr(colon + 1);
  return plain_name(remote.substr(0, at)) && plain_name(remote.substr(at + 1, colon - at - 1)) &&
         !path.empty() && path.front() != '-';
}

} // namespace

base::Status check_remote(std::string_view remote) {
  if (remote.empty() || remote.front() == '-') {
    return base::fail(kBadRemote);
  }
  // Read as unsigned char so bytes above 0x7f, such as UTF-8 in a local path, are not taken as
  // negative and refused here.
  for (const unsigned char c : remote) {
    if (c < 0x20 || c == 0x7f || c == ' ') {
      return base::fail(kBadRemote);
    }
  }
  if (starts_with(remote, "ssh://")) {
    return url_address(remote.substr(6)) ? base::Status() : base::fail(kBadRemote);
  }
  if (starts_with(remote, "https://")) {
    return url_address(remote.substr(8)) ? base::Status() : base::fail(kBadRemote);
  }
  if (remote.front() == '/') {
    return {};
  }
  return scp_address(remote) ? base::Status() : base::fail(kBadRemote);
}

} // namespace twe::sync
