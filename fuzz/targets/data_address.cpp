// The data-address decoder on the input as an address, and on an address made
// from the input as image bytes.

#include "core/library/data_address.h"
#include "core/base/base64.h"
#include "fuzz_home.h"

#include <string>

namespace {

using twe::fuzz::require;

void check_address(std::string_view address) {
  const auto bytes = twe::library::decode_data_address(address);
  if (!bytes) {
    return;
  }
  const std::size_t comma = address.find(',');
  require(comma != std::string_view::npos, "an address has a comma");
  const std::string_view header = address.substr(0, comma);
  require(header.starts_with("data:image/") && header.ends_with(";base64"),
          "an address has an image Base64 header");
  // Strict Base64 has one spelling per byte string.
  std::string encoded;
  twe::base::append_base64(encoded, *bytes);
  require(encoded == address.substr(comma + 1), "the bytes encode back to the address text");
}

void check_round_trip(std::string_view image) {
  std::string address = "data:image/png;base64,";
  twe::base::append_base64(address, image);
  const auto bytes = twe::library::decode_data_address(address);
  require(bytes && *bytes == image, "an encoded image decodes to its bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = twe::fuzz::text_of(data, size);
  check_address(text);
  check_round_trip(text);
  return 0;
}
