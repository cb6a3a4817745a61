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
#include <memory>
#include <string>
#include <vector>

#include "classroom/class_record.h"
#include "classroom/folder_watch.h"
#include "classroom/options.h"
#include "classroom/pace_tick.h"
#include "classroom/session_clock.h"
#include "classroom/session_end.h"
#include "classroom/static_files.h"

namespace classroom {

class ProgramSession;

struct ServerSettings {
  Options options;
  std::string dataFolder;
  std::string suiteFolder;                      // where the five programs are
  std::map<std::string, std::string> programs;  // name -> absolute path, only those present
  std::string printerFolder;                    // the stand-in lp's folder, "" if missing
  std::string bwrap;                            // for --sandbox
  std::string teacherCode;
  // The bytes free for the data folder (statvfs); a test gives its own.
  std::function<std::uint64_t(const std::string& folder)> freeBytes;
};

// Below this much room the data folder counts as full: no session starts.
inline constexpr std::uint64_t kDiskFullBelow = 16u << 20;

// What a request to start a program comes to.
struct StartResult {
  std::shared_ptr<ProgramSession> session;
  int status = 200;
  std::string error;
};

class Server {
 public:
  Server(boost::asio::io_context& io, ServerSettings settings, StaticFiles files);
  // Opens the record of the data folder (marking an earlier run's running
  // sessions "server stopped"), binds and listens; false with `error` set
  // when it cannot.
  bool listen(std::string& error);
  bool openRecord(std::string& error);
  ClassRecord& record() { return *record_; }
  const ClassRecord& record() const { return *record_; }
  // The data folder has no room left for the sessions' files and the record.
  bool diskFull() const;
  unsigned short port() const { return port_; }

  const ServerSettings& settings() const { return settings_; }
  const StaticFiles& files() const { return files_; }
  boost::asio::io_context& io() { return io_; }
  FolderWatch& watch() { return watch_; }

  bool classCodeRequired() const { return !settings_.options.classCode.empty(); }
  bool classCodeRight(const std::string& typed) const;
  bool teacherCodeRight(const std::string& typed) const;
  const std::string& classCookie() const { return classCookie_; }
  const std::string& teacherCookie() const { return teacherCookie_; }

  StartResult start(const std::string& typedName, const std::string& program);
  // The running session a student's token names (id.secret); an ended
  // one is only a row of the record.
  std::shared_ptr<ProgramSession> byToken(const std::string& token) const;
  std::shared_ptr<ProgramSession> byId(const std::string& id) const;
  std::vector<std::shared_ptr<ProgramSession>> sessions() const;  // the running ones, in order of start
  int running() const;

  // The teacher ends a running session; false when there is none of that id.
  bool endSession(const std::string& id);

  // Open HTTP connections and WebSockets, counted by their objects; beyond
  // a cap new connections are closed at once.
  void connectionOpened() { ++connections_; }
  void connectionClosed() { --connections_; }
  int maxConnections() const { return std::max(256, 4 * settings_.options.maxSessions); }

 private:
  void accept();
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
  std::chrono::steady_clock::time_point stopDeadline_{};
  unsigned short port_ = 0;
  std::string classCookie_;
  std::string teacherCookie_;
  std::vector<std::shared_ptr<ProgramSession>> all_;  // running, in order of start
  std::map<std::string, std::shared_ptr<ProgramSession>> byId_;
  std::unique_ptr<ClassRecord> record_;
  bool stopping_ = false;
  int connections_ = 0;
};

}  // namespace classroom
