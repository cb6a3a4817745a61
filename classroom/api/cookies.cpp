/*
 * Builds the Set-Cookie values and reads back the cookies and the session token that requests
 * carry.
 */
#include "classroom/api/cookies.h"

#include "classroom/text/names.h"

namespace classroom {

std::string setCookie(const Request& req, const char* name, const std::string& value) {
  std::string c = std::string(name) + "=" + value + "; Path=/; HttpOnly; SameSite=Strict";
  // Only behind https: over plain http a browser would refuse to keep a Secure cookie.
  if (req.header("x-forwarded-proto") == "https") c += "; Secure";
  return c;
}

bool hasCookie(const Request& req, const char* name, const std::string& expected) {
  return sameCode(req.cookie(name), expected);
}

std::string sessionToken(const Request& req) {
  std::string token = req.header("x-session");
  // The header wins, since the tabs of a browser share one cookie.
  return token.empty() ? req.cookie(kSessionCookie) : token;
}

}  // namespace classroom
