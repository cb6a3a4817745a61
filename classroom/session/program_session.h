// One student's program: its process in a pseudo-terminal, the server's copy
// of its screen, the student's browser and the teacher's live views, and its
// life from the start to its end.
//
// Its life is one state: starting (no browser yet; 15 s at most), attached
// (the student's browser is there), waiting (the browser went: a reload, a
// closed tab, a lost network; 2 minutes at most for the same browser to take
// it up), ending (hung up; killed 5 s later if still there) and ended, with
// how it ended. Nothing typed for 2 hours ends it too. The limits are judged
// by the clock it is given, at every tick().
#pragma once

#include <sys/types.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classroom/session/change_gate.h"
#include "classroom/pty/key_allowance.h"
#include "classroom/screen/aviorn_results.h"
#include "classroom/pty/child_process.h"
#include "classroom/session/folder_watch.h"
#include "classroom/pty/pace_tick.h"
#include "classroom/pty/pty_relay.h"
#include "classroom/session/session_clock.h"
#include "classroom/session/session_end.h"
#include "classroom/screen/session_screen.h"
#include "classroom/session/viewer.h"

namespace classroom {

class ProgramSession;

enum class SessionState { Starting, Attached, Waiting, Ending, Ended };

// What a session is handed by whoever runs it.
struct SessionServices {
  boost::asio::io_context& io;
  FolderWatch& watch;
  PaceTick& pace;
  const SessionClock& clock;
  const std::map<std::string, std::string>& programs;  // the suite: name -> path, to tell what runs now
  std::function<void(ProgramSession&, SessionEnd)> ended;  // once, when it has ended
  // What the lesson tells a browser as it attaches (the latest message, the timer).
  std::function<std::vector<std::string>()> greeting = {};
};

struct SessionNames {
  std::string id, secret, student, program, folder;
  std::string address = {};  // the client's, as clientAddress() gives it
};

class ProgramSession : public std::enable_shared_from_this<ProgramSession> {
 public:
  using Clock = SessionClock::Clock;
  static constexpr auto kFirstAttach = std::chrono::seconds(15);
  static constexpr auto kKeptWhenLost = std::chrono::minutes(2);
  static constexpr auto kIdleEnd = std::chrono::hours(2);
  static constexpr auto kKillAfter = std::chrono::seconds(5);
  static constexpr auto kFolderWork = std::chrono::seconds(1);
  using OutputObserver = std::function<void(std::string_view bytes)>;

  ProgramSession(SessionServices services, SessionNames names);
  ~ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  bool start(const Launch& launch);
  const std::string& id() const { return names_.id; }
  const std::string& secret() const { return names_.secret; }
  const std::string& student() const { return names_.student; }
  const std::string& program() const { return names_.program; }
  const std::string& folder() const { return names_.folder; }
  const std::string& address() const { return names_.address; }
  // The program running now: after a hand-over (vestro to review) the one
  // handed to, as long as it is one of the suite's.
  std::string runningProgram() const;
  std::string startedText() const { return started_; }  // local date and time of the start
  Clock::time_point startedAt() const { return startedAt_; }
  pid_t pid() const { return pid_; }

  SessionState state() const { return state_; }
  // How it ended (or is ending); nothing while it runs.
  std::optional<SessionEnd> end() const { return end_; }
  bool finished() const { return state_ == SessionState::Ended; }
  bool ending() const { return state_ == SessionState::Ending; }
  bool detached() const { return state_ == SessionState::Waiting || state_ == SessionState::Starting; }

  // The student's browser: a new one takes over from an old one (which is
  // closed); the screen is painted afresh from the server's copy. False when
  // the program is ending or has ended.
  bool attach(const std::shared_ptr<Viewer>& student);
  // A teacher's live view: it sees the screen, it never types.
  bool watch(const std::shared_ptr<Viewer>& watcher);
  void unwatch(const Viewer& watcher);
  // Keys from the student's browser; how long before it is read again
  // (zero: at once): a burst, then a steady rate, and no more while the
  // program has not taken what came.
  static constexpr std::size_t kInputHeld = 32 * 1024;
  Clock::duration input(std::string_view keys, const Viewer& from);
  // The student's browser went, whatever the way: the program waits for it.
  void studentGone(const Viewer& student);
  // The student left on purpose: the program ends at once.
  void leave(const Viewer& student);
  void resumeOutput();  // the student's browser has caught up
  // How the terminal is being read (Closed once ended).
  PtyRelay::ReadState relayState() const { return relay_ ? relay_->readState() : PtyRelay::ReadState::Closed; }
  void addOutputObserver(OutputObserver observer);
  // Called at the output that shows a game of aviorn ending, with its figures.
  void onAviornDecided(SessionScreen::Decided decided);

  // The teacher's pause: the program's processes are stopped where they
  // stand (SIGSTOP) and the student's keys dropped until release(), which
  // continues them; the student is told `reason` (also at each attach).
  // Holding again only changes the reason.
  void hold(const std::string& reason);
  void release();
  const std::optional<std::string>& heldReason() const { return held_; }
  // An aviorn game holds itself as soon as its date reaches `day` (0: never).
  void stopAtDay(int day);
  // A text message of the lesson for the student's browser.
  void tell(const std::string& text);

  void endNow(SessionEnd how);  // SIGHUP to the process group, SIGKILL at most 5 s later
  void reaped();                // the exit status was taken
  void tick();                  // the limits judged by the clock, the figures caught up

  std::string redrawBytes() const;  // the bytes that paint its screen as it is now; "" once ended
  std::string snapshot();  // the small picture of the screen, at most 2 s old; "" once ended
  AviornResult aviorn();   // the airline game's figures, when it has been seen
  void printoutsChanged();
  void ideaLogChanged();

 private:
  void output(std::string_view bytes);
  bool studentBehind() const;
  void maybeFinish();
  void sendAll(const std::string& text);
  void signalProgram(int sig);
  void checkStopAt();

  SessionServices services_;
  SessionNames names_;
  std::string started_;
  Clock::time_point startedAt_;  // by the session's clock
  pid_t pid_ = -1;
  SessionState state_ = SessionState::Starting;
  Clock::time_point since_;      // when the state began
  Clock::time_point lastInput_;  // the student's last key (or attach)
  KeyAllowance keyAllowance_;
  std::optional<SessionEnd> end_;
  bool exited_ = false;
  std::shared_ptr<PtyRelay> relay_;
  std::unique_ptr<SessionScreen> screen_;
  AviornResult finalAviorn_;
  boost::asio::steady_timer killTimer_;
  // The folder's changes: the idea log's copy and the printouts' count, at
  // most once a second each.
  std::unique_ptr<ChangeGate> ideaLogGate_, printoutGate_;
  std::weak_ptr<Viewer> student_;
  std::vector<std::weak_ptr<Viewer>> watchers_;
  std::vector<OutputObserver> observers_;
  std::string lastRunning_;
  int watchHandle_ = -1;
  int printoutWatch_ = -1;
  int printouts_ = 0;
  std::optional<std::string> held_;  // why the program is stopped, while it is
  int stopAtDay_ = 0;
};

}  // namespace classroom
