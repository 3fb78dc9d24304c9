/*
 * Builds each kind of LibraryError through the private constructor; only the Os kind carries a
 * nonzero code, and its text joins strerror's description with the number.
 */
#include "core/base/error.h"

#include <cerrno>
#include <cstring>

namespace twe::base {

LibraryError LibraryError::message(std::string text) {
  return LibraryError(Kind::Message, std::move(text), 0);
}

LibraryError LibraryError::os(int error_number) {
  std::string text = std::strerror(error_number);
  text += " (os error " + std::to_string(error_number) + ")";
  return LibraryError(Kind::Os, std::move(text), error_number);
}

// Reads errno when called, so it must follow the failing call directly.
LibraryError LibraryError::last_os() {
  return os(errno);
}

LibraryError LibraryError::json(std::string reader_message) {
  return LibraryError(Kind::Json, std::move(reader_message), 0);
}

} // namespace twe::base
