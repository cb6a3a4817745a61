#include "classroom/record/secret_hash.h"

#include <nettle/sha2.h>

namespace classroom {

namespace {
constexpr std::string_view kPrefix = "sha256:";
}

std::string secretHash(std::string_view secret) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, secret.size(), reinterpret_cast<const std::uint8_t*>(secret.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, sizeof digest, digest);
  static const char kHex[] = "0123456789abcdef";
  std::string out(kPrefix);
  for (std::uint8_t b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

bool isSecretHash(std::string_view stored) {
  return stored.size() == kPrefix.size() + 2 * SHA256_DIGEST_SIZE && stored.substr(0, kPrefix.size()) == kPrefix;
}

}  // namespace classroom
