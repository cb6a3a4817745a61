// What the routes and the sockets may ask of the server: the class's
// settings and state, the codes, the sessions and the record, and the
// counts of open connections. The server implements it; a test gives a
// fake one.
#pragma once

#include <boost/asio/io_context.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/files/teacher_sign_in.h"
#include "classroom/http/reply.h"
#include "classroom/server/server_settings.h"

namespace classroom {

class ClassRecord;
class HttpConnection;
class Slot;
class LessonControl;
class ProgramSession;
class StaticFiles;

// A typed code, judged or not: too many attempts from its address (or in
// all) are answered without comparing it.
struct CodeCheck {
  enum class Verdict { right, wrong, tooMany };
  Verdict verdict = Verdict::wrong;
  int retryAfterSeconds = 0;
};

class ClassView {
 public:
  virtual ~ClassView() = default;

  virtual const ServerSettings& settings() const = 0;
  virtual const StaticFiles& files() const = 0;
  virtual unsigned short port() const = 0;
  virtual bool hostAllowed(std::string_view hostHeader) const = 0;
  // The data folder has no room left for the sessions' files and the record.
  virtual bool diskFull() const = 0;

  // `address`: the client's, as clientAddress() gives it.
  virtual CodeCheck checkClassCode(const std::string& typed, const std::string& address) = 0;
  virtual CodeCheck checkTeacherCode(const std::string& typed, const std::string& address) = 0;
  virtual const std::string& classCookie() const = 0;
  virtual const std::string& teacherCookie() const = 0;
  // A one-time key of the printed teacher's address, used.
  virtual SignInKeys::Use useSignInKey(const std::string& key) = 0;

  // A student's program: `started` set and status 200, or the refusal.
  // `address`: the client's, as clientAddress() gives it.
  virtual Reply start(const std::string& typedName, const std::string& program, const std::string& address,
                      std::shared_ptr<ProgramSession>& started) = 0;
  // The running session a student's token names (id.secret); an ended
  // one is only a row of the record.
  virtual std::shared_ptr<ProgramSession> byToken(const std::string& token) const = 0;
  virtual std::shared_ptr<ProgramSession> byId(const std::string& id) const = 0;
  virtual std::vector<std::shared_ptr<ProgramSession>> sessions() const = 0;  // running, in order of start
  // The teacher ends a running session; false when there is none of that id.
  virtual bool endSession(const std::string& id) = 0;
  // ... and every running session of one client address; how many.
  virtual int endFromAddress(const std::string& address) = 0;
  virtual ClassRecord& record() = 0;
  // The lesson the teacher runs over the class.
  virtual LessonControl& lesson() = 0;

  // The sockets' side: the loop, and the open connections counted (in all
  // and per client address) so that the caps hold.
  virtual boost::asio::io_context& io() = 0;
  virtual void connectionOpened() = 0;
  virtual void connectionClosed() = 0;
  virtual void addressOpened(const std::string& address) = 0;
  virtual void addressClosed(const std::string& address) = 0;
  // Expires when the server goes: what outlives it (a WebSocket still open
  // when the loop stopped) then leaves its counts alone.
  virtual std::weak_ptr<void> alive() const = 0;
  // The HTTP connections open now, closed when the loop stops.
  virtual void httpOpened(HttpConnection* c) = 0;
  virtual void httpClosed(HttpConnection* c) = 0;
  // Every open connection as it holds a slot, so that room can be made.
  virtual void slotOpened(Slot& s) = 0;
  virtual void slotClosed(Slot& s) = 0;
};

}  // namespace classroom
