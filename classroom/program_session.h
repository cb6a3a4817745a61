// One student's program: its process in a pseudo-terminal, the server's copy
// of its screen, the student's connection and the teacher's live views.
#pragma once

#include <sys/types.h>

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classroom/aviorn_results.h"
#include "classroom/child_process.h"
#include "classroom/screen_copy.h"

namespace classroom {

class Peer;
class Server;

class ProgramSession : public std::enable_shared_from_this<ProgramSession> {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kKeptWhenLost = std::chrono::minutes(2);
  static constexpr auto kIdleEnd = std::chrono::hours(2);
  static constexpr auto kKillAfter = std::chrono::seconds(5);
  // A program that draws continuously (aviorn's ticks) is read at most 25
  // times a second, its frames relayed together; output after a quiet spell
  // (the echo of a key) goes at once.
  static constexpr auto kPace = std::chrono::milliseconds(40);

  ProgramSession(Server& server, std::string id, std::string secret, std::string student, std::string program,
                 std::string folder);
  ~ProgramSession();

  bool start(const ChildSpec& spec);
  const std::string& id() const { return id_; }
  const std::string& secret() const { return secret_; }
  const std::string& student() const { return student_; }
  const std::string& program() const { return program_; }
  // The program running now: after a hand-over (vestro to review) the one
  // handed to, as long as it is one of the suite's.
  std::string runningProgram() const;
  const std::string& folder() const { return folder_; }
  std::string startedText() const { return started_; }  // local date and time of the start
  Clock::time_point startedAt() const { return startedAt_; }
  pid_t pid() const { return pid_; }
  bool finished() const { return finished_; }
  bool ending() const { return ending_; }
  bool detached() const { return detached_; }

  // The student's browser: a new one takes over from an old one; the screen
  // is painted afresh from the server's copy.
  void attach(const std::shared_ptr<Peer>& peer);
  void watch(const std::shared_ptr<Peer>& peer);
  void input(std::string_view keys, const Peer& from);
  // The student's connection ended: with the closing handshake the program
  // ends at once, without it the session waits for the same browser.
  void studentGone(const Peer& peer, bool handshake);
  void unwatch(const Peer& peer);
  void resumeOutput();

  void end();     // SIGHUP to the process group, SIGKILL at most 5 s later
  void reaped();  // the server took the exit status
  void everySecond(Clock::time_point now);

  // Who hears the program's output as it is read (the session's
  // recording); let go when the session ends.
  using OutputObserver = std::function<void(std::string_view)>;
  void addOutputObserver(OutputObserver o) { outputObservers_.push_back(std::move(o)); }

  std::string snapshot();  // the small picture of the screen, at most 2 s old
  AviornResult aviorn();   // the airline game's figures, when it has been seen
  int printoutCount() const { return printouts_; }
  void printoutsChanged();
  void ideaLogChanged();

 private:
  void readOutput();
  void writeInput();
  void maybeFinish();

  Server& server_;
  std::string id_, secret_, student_, program_, folder_, started_;
  pid_t pid_ = -1;
  boost::asio::posix::stream_descriptor master_;
  boost::asio::steady_timer killTimer_;
  boost::asio::steady_timer paceTimer_;
  Clock::time_point lastRead_{};
  Clock::time_point readIssued_{};
  bool pacing_ = false;
  std::array<char, 16384> readBuffer_{};
  std::unique_ptr<ScreenCopy> screen_;
  AviornReader reader_;
  bool readerBehind_ = false;
  std::vector<OutputObserver> outputObservers_;
  std::string announced_;
  Clock::time_point startedAt_ = Clock::now();  // the program the browsers were last told of
  std::weak_ptr<Peer> student_peer_;
  std::vector<std::weak_ptr<Peer>> watchers_;
  std::deque<std::string> inputQueue_;
  std::size_t inputQueued_ = 0;
  bool writing_ = false;
  bool reading_ = false;
  bool paused_ = false;
  bool outputEnded_ = false;
  bool exited_ = false;
  bool ending_ = false;
  bool finished_ = false;
  bool detached_ = true;
  Clock::time_point detachedAt_;
  Clock::time_point lastInput_;
  std::string snapshot_;
  Clock::time_point snapshotAt_{};
  int watchHandle_ = -1;
  int printoutWatch_ = -1;
  int printouts_ = 0;
};

}  // namespace classroom
