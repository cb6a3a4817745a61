// The classroom's cookies: the class code given once, the teacher's sign-in
// and the student's session.
#pragma once

#include <string>

#include "classroom/http/request.h"

namespace classroom {

inline constexpr const char* kClassCookie = "classroom_class";
inline constexpr const char* kTeacherCookie = "classroom_teacher";
inline constexpr const char* kSessionCookie = "classroom_session";

// A Set-Cookie value: the whole site, never for scripts, never sent from
// another site; Secure behind a proxy that speaks https.
std::string setCookie(const Request& req, const char* name, const std::string& value);
// Whether cookie `name` holds `expected` (compared in constant time).
bool hasCookie(const Request& req, const char* name, const std::string& expected);
// The student's session: the token the page sends in X-Session, or the one
// its cookie holds.
std::string sessionToken(const Request& req);

}  // namespace classroom
