// The classroom server: one asio event loop that listens for browsers, runs
// one program of the suite per student session and relays its screen.
#pragma once

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "classroom/api/class_view.h"
#include "classroom/http/host_check.h"
#include "classroom/http/static_files.h"
#include "classroom/record/class_record.h"
#include "classroom/sandbox/sandbox.h"
#include "classroom/server/shared_files.h"
#include "classroom/server/attempt_limiter.h"
#include "classroom/server/server_settings.h"
#include "classroom/session/folder_watch.h"
#include "classroom/server/lesson_control.h"
#include "classroom/pty/pace_tick.h"
#include "classroom/session/session_clock.h"
#include "classroom/session/session_end.h"

namespace classroom {

class HttpConnection;
class ProgramSession;
class CastRecorder;

// The bubblewrap command line of a session's program: nothing of the data
// folder but the session's own folder; the system, the suite and the
// stand-in printer read-only; the filter (when there is one) read from
// descriptor 3; as `user` when given.
std::vector<std::string> sessionSandbox(const ServerSettings& settings, const std::string& program,
                                        const std::string& folder,
                                        const std::vector<std::pair<std::string, std::string>>& env,
                                        std::optional<SandboxUser> user);

class Server : public ClassView {
 public:
  Server(boost::asio::io_context& io, ServerSettings settings, StaticFiles files);
  // Opens the record of the data folder (marking an earlier run's running
  // sessions "server stopped"), binds and listens; false with `error` set
  // when it cannot.
  bool listen(std::string& error);
  // The data folder's own record, or with --record the shared one (this
  // server named by its address and port to the other servers).
  bool openRecord(std::string& error);
  // The record opened before the server was made (its data folder locked).
  void useRecord(std::unique_ptr<ClassRecord> record);
  // The shared record's database server could not be reached at start.
  bool recordUnreachable() const { return recordUnreachable_; }
  ClassRecord& record() override { return *record_; }
  // The lesson the teacher runs over the class (once the record is open).
  LessonControl& lesson() override { return *lesson_; }
  const LessonControl& lesson() const { return *lesson_; }
  const ClassRecord& record() const { return *record_; }
  // The data folder has no room left for the sessions' files and the record.
  bool diskFull() const override;
  unsigned short port() const override { return port_; }

  const ServerSettings& settings() const override { return settings_; }
  const StaticFiles& files() const override { return files_; }
  boost::asio::io_context& io() override { return io_; }
  FolderWatch& watch() { return watch_; }

  bool classCodeRequired() const { return !settings_.options.classCode.empty(); }
  // `address`: the client's, as clientAddress() gives it.
  CodeCheck checkClassCode(const std::string& typed, const std::string& address) override;
  CodeCheck checkTeacherCode(const std::string& typed, const std::string& address) override;
  bool hostAllowed(std::string_view hostHeader) const override { return hosts_.allows(hostHeader); }
  const std::string& classCookie() const override { return classCookie_; }
  const std::string& teacherCookie() const override { return teacherCookie_; }
  SignInKeys::Use useSignInKey(const std::string& key) override {
    return signInKeys_.use(key, SignInKeys::Clock::now());
  }
  // A new one-time key for the printed teacher's address.
  std::string newSignInKey() { return signInKeys_.make(SignInKeys::Clock::now()); }

  Reply start(const std::string& typedName, const std::string& program, const std::string& address,
              std::shared_ptr<ProgramSession>& started) override;
  // The running session a student's token names (id.secret); an ended
  // one is only a row of the record.
  std::shared_ptr<ProgramSession> byToken(const std::string& token) const override;
  std::shared_ptr<ProgramSession> byId(const std::string& id) const override;
  std::vector<std::shared_ptr<ProgramSession>> sessions() const override;  // the running ones, in order of start
  int running() const;

  // The teacher ends a running session; false when there is none of that id.
  bool endSession(const std::string& id) override;
  int endFromAddress(const std::string& address) override;

  // Open HTTP connections and WebSockets, counted by their objects; and
  // both of each client address. Beyond the caps new
  // connections are closed at once.
  void connectionOpened() override { ++connections_; }
  void connectionClosed() override { --connections_; }
  void addressOpened(const std::string& address) override { ++perAddress_[address]; }
  void addressClosed(const std::string& address) override;
  // Expires when the server goes: what outlives it (a WebSocket still
  // open when the loop stopped) then leaves its counts alone.
  std::weak_ptr<void> alive() const override { return alive_; }
  // The HTTP connections open now, closed when the loop stops, so that the
  // last of them end while the server still exists (see finish()).
  void httpOpened(HttpConnection* c) override { http_.insert(c); }
  void httpClosed(HttpConnection* c) override { http_.erase(c); }
  void slotOpened(Slot& s) override;
  void slotClosed(Slot& s) override;
  // After the loop has stopped: the connections closed at the stop are let
  // end, before the server goes.
  void finish();

 private:
  void accept();
  void onAccepted(boost::asio::ip::tcp::socket socket);
  void everySecond();
  void sessionFinished(ProgramSession& s, SessionEnd how);
  void onChildSignal();
  void shutDown();
  void waitForPrograms();

  boost::asio::io_context& io_;
  ServerSettings settings_;
  StaticFiles files_;
  FolderWatch watch_;
  PaceTick pace_;
  SteadySessionClock clock_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::signal_set children_;
  boost::asio::signal_set stopSignals_;
  boost::asio::steady_timer second_;
  boost::asio::steady_timer stopTimer_;
  boost::asio::steady_timer acceptPause_;
  std::chrono::steady_clock::time_point stopDeadline_{};
  unsigned short port_ = 0;
  std::string classCookie_;
  std::string teacherCookie_;
  SignInKeys signInKeys_;
  std::vector<std::shared_ptr<ProgramSession>> all_;  // running, in order of start
  std::map<std::string, std::shared_ptr<ProgramSession>> byId_;
  std::vector<std::weak_ptr<CastRecorder>> casts_;  // each running session's recording
  int endedSinceTrim_ = 0;  // sessions ended since the heap was last trimmed
  int trimWait_ = 0;        // seconds since the first of them
  std::unique_ptr<ClassRecord> record_;
  std::unique_ptr<SharedFiles> sharedFiles_;  // with a shared record
  bool recordUnreachable_ = false;
  unsigned seconds_ = 0;  // counted by everySecond()
  std::unique_ptr<LessonControl> lesson_;
  bool stopping_ = false;
  int connections_ = 0;
  std::map<std::string, int> perAddress_;
  SandboxUsers sandboxUsers_;
  std::map<std::string, SandboxUser> sandboxUserOf_;  // by session id
  std::set<HttpConnection*> http_;
  std::map<std::string, std::set<Slot*>> slots_;  // by client address
  int makingRoom_ = 0;                            // closed to make room, not yet gone
  std::set<Slot*> closedForRoom_;
  bool makeRoom();
  std::shared_ptr<void> alive_ = std::make_shared<int>(0);
  HostCheck hosts_;
  AttemptLimiter classAttempts_;
  AttemptLimiter teacherAttempts_;
};

// The address a client's limits are kept under: IPv4 as such (also when
// mapped into IPv6); IPv6 by its /64, which one household or one machine
// is given whole.
std::string clientAddress(const boost::asio::ip::address& a);

}  // namespace classroom
