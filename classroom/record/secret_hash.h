// What the record keeps of a session's secret: its SHA-256, so that the
// record read by another user (a backup, a copy) signs nobody in.
#pragma once

#include <string>
#include <string_view>

namespace classroom {

// "sha256:" and the digest of `secret` in lower-case hex.
std::string secretHash(std::string_view secret);

// Whether `stored` is a hash as secretHash gives it (and not a secret
// kept as it was, by an earlier version of the record).
bool isSecretHash(std::string_view stored);

}  // namespace classroom
