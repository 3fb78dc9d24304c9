#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace twe::base {

// The error of every core operation. Whatever its kind, it crosses the bridge
// as one string: a fixed message, the operating system's text, or the JSON
// reader's text.
class LibraryError {
public:
  enum class Kind { Message, Os, Json };

  static LibraryError message(std::string text);
  // The operating system's description of `error_number`, with the number.
  static LibraryError os(int error_number);
  // The current errno.
  static LibraryError last_os();
  static LibraryError json(std::string reader_message);

  Kind kind() const { return kind_; }
  int os_code() const { return os_code_; }
  const std::string& text() const { return text_; }

  bool operator==(const LibraryError&) const = default;

private:
  LibraryError(Kind kind, std::string text, int os_code)
      : kind_(kind), text_(std::move(text)), os_code_(os_code) {}

  Kind kind_;
  std::string text_;
  int os_code_ = 0;
};

template <class T> using Result = std::expected<T, LibraryError>;
using Status = Result<void>;

inline std::unexpected<LibraryError> fail(std::string message) {
  return std::unexpected(LibraryError::message(std::move(message)));
}
inline std::unexpected<LibraryError> fail_os(int error_number) {
  return std::unexpected(LibraryError::os(error_number));
}
inline std::unexpected<LibraryError> fail_last_os() {
  return std::unexpected(LibraryError::last_os());
}

} // namespace twe::base
