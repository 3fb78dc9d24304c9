/*
 * Hashes bytes with SHA-256 through OpenSSL's EVP interface, fetching the algorithm once into a
 * function-local static that frees it at exit, and spells the digest as lower-case hexadecimal.
 */
#include "core/base/sha256.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace twe::base {
namespace {

// Fetched once: an implicit fetch on every call costs more than hashing a small file.
const EVP_MD* sha256_algorithm() {
  static const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> algorithm(
      EVP_MD_fetch(nullptr, "SHA256", nullptr), &EVP_MD_free);
  return algorithm.get();
}

} // namespace

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const EVP_MD* algorithm = sha256_algorithm();
  if (algorithm == nullptr ||
      EVP_Digest(bytes.data(), bytes.size(), digest, &length, algorithm, nullptr) != 1) {
    throw std::runtime_error("SHA-256 is not available");
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(2 * length, '\0');
  // Each byte gives two digits, high nibble first: 0xA5 becomes "a5".
  for (unsigned int i = 0; i < length; ++i) {
    hex[2 * i] = kDigits[digest[i] >> 4];
    hex[2 * i + 1] = kDigits[digest[i] & 0x0f];
  }
  return hex;
}

} // namespace twe::base
