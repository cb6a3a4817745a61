/*
 * Turns a secret into a prefixed SHA-256 digest and recognises such a value by its length and
 * prefix alone.
 */
#include "classroom/record/secret_hash.h"

#include <openssl/sha.h>

namespace classroom {

namespace {
constexpr std::string_view kPrefix = "sha256:";
}

std::string secretHash(std::string_view secret) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), digest);
  static const char kHex[] = "0123456789abcdef";
  std::string out(kPrefix);
  for (unsigned char b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

bool isSecretHash(std::string_view stored) {
  // 7 characters of prefix and 64 of hex make 71; the digits themselves are not checked.
  return stored.size() == kPrefix.size() + 2 * SHA256_DIGEST_LENGTH && stored.substr(0, kPrefix.size()) == kPrefix;
}

}  // namespace classroom
