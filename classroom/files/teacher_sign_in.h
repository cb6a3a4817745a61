// The teacher's sign-in, as it outlasts a restart of the classroom: the
// random teacher code of a data folder kept in DATA/teacher-code, the key
// that signs the teacher's cookie kept in DATA/teacher-key (both 0600), and
// the one-time sign-in keys of the printed teacher's address.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace classroom {

inline constexpr const char* kTeacherCodeFile = "teacher-code";
inline constexpr const char* kTeacherKeyFile = "teacher-key";

struct TeacherSecrets {
  std::string code;       // the teacher code
  std::string cookieKey;  // what signs the cookie
  bool newCode = false;   // a random code made at this start (the earlier sign-ins are signed out)
};

// The teacher code and the cookie's key of `dataFolder`. A fixed code
// (`fixed` not empty) is used as it is and leaves no teacher-code file (an
// old one is removed); otherwise the random code kept in the folder, or,
// when there is none or `makeNew`, a new one from `random`, written there.
// The key is made once. Nothing is written when both files are there
// already. nullopt with `error` when a file cannot be read or written.
std::optional<TeacherSecrets> teacherSecrets(const std::string& dataFolder, const std::string& fixed, bool makeNew,
                                             const std::function<std::string()>& random, std::string& error);

// The value of a signed-in teacher's cookie: HMAC-SHA256 of the code under
// the key, in hex. Another code (--new-teacher-code) gives another value:
// every cookie of the old one is worthless.
std::string teacherCookieValue(const std::string& key, const std::string& code);

// One-time sign-in keys: each signs in one browser, within 15 minutes of
// being made; the server keeps them in memory only, so that a key of an
// earlier start signs in nobody.
class SignInKeys {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kLifetime = std::chrono::minutes(15);
  enum class Use { signedIn, used, expired, unknown };

  std::string make(Clock::time_point now);
  Use use(const std::string& key, Clock::time_point now);

 private:
  struct Key {
    Clock::time_point made;
    bool used = false;
  };
  std::map<std::string, Key> keys_;
};

}  // namespace classroom
