#include "classroom/session/program_session.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <fstream>

#include "classroom/files/session_files.h"
#include "classroom/protocol/student_protocol.h"
#include "console/idea_log.h"

namespace classroom {
namespace {

std::string nowText() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
  return buf;
}

// How the session ended: a game of aviorn decided on its screen (fired, the
// year completed) is how, whatever ended the program after it; otherwise the
// end begun from outside (left, the teacher, ...) or the program's own quit.
SessionEnd howEnded(const AviornResult& a, std::optional<SessionEnd> begun) {
  if (a.outcome == "fired") return SessionEnd::Fired;
  if (a.outcome == "completed") return SessionEnd::YearCompleted;
  return begun.value_or(SessionEnd::Quit);
}

}  // namespace

ProgramSession::ProgramSession(SessionServices services, SessionNames names)
    : services_(std::move(services)),
      names_(std::move(names)),
      started_(nowText()),
      screen_(std::make_unique<SessionScreen>()),
      killTimer_(services_.io) {
  since_ = lastInput_ = startedAt_ = services_.clock.now();
}

ProgramSession::~ProgramSession() {
  if (watchHandle_ >= 0) services_.watch.remove(watchHandle_);
  if (printoutWatch_ >= 0) services_.watch.remove(printoutWatch_);
  if (relay_) relay_->close();
}

bool ProgramSession::start(const Launch& launch) {
  Child c = startChild(launch);
  if (c.pid < 0) return false;
  pid_ = c.pid;
  std::weak_ptr<ProgramSession> weak = weak_from_this();
  relay_ = std::make_shared<PtyRelay>(services_.io, c.master, services_.pace,
                                      PtyRelay::Hooks{
                                          [weak](std::string_view bytes) {
                                            if (auto s = weak.lock()) s->output(bytes);
                                          },
                                          [weak] {
                                            auto s = weak.lock();
                                            return s && s->studentBehind();
                                          },
                                          [weak] {
                                            if (auto s = weak.lock()) s->maybeFinish();
                                          },
                                      });
  ideaLogGate_ = std::make_unique<ChangeGate>(services_.io, kFolderWork, [this] { ideaLogChanged(); });
  printoutGate_ = std::make_unique<ChangeGate>(services_.io, kFolderWork, [this] { printoutsChanged(); });
  watchHandle_ = services_.watch.add(names_.folder, [weak](const std::string& name) {
    // A log not yet held under its second name (new, or deleted by vestro)
    // is seen to at once: nothing of it may be lost to the wait.
    if (auto s = weak.lock(); s && s->ideaLogGate_ && name == con::kIdeaLogName)
      s->ideaLogGate_->changed(!ideaLogHeld(s->names_.folder));
  });
  printoutWatch_ = services_.watch.add(names_.folder + "/printouts", [weak](const std::string&) {
    if (auto s = weak.lock(); s && s->printoutGate_) s->printoutGate_->changed();
  });
  since_ = lastInput_ = services_.clock.now();
  relay_->start();
  return true;
}

bool ProgramSession::studentBehind() const {
  auto p = student_.lock();
  return p && p->backlog() > Viewer::kMaxBacklog;
}

void ProgramSession::output(std::string_view bytes) {
  if (auto p = student_.lock()) p->sendBytes(bytes);  // first: the student waits for it
  screen_->feed(bytes);
  for (auto it = watchers_.begin(); it != watchers_.end();) {
    auto w = it->lock();
    if (!w) {
      it = watchers_.erase(it);
      continue;
    }
    if (w->backlog() > Viewer::kMaxBacklog) {
      w->closeNormally();  // a live view that cannot keep up is dropped, never the program slowed
      it = watchers_.erase(it);
      continue;
    }
    w->sendBytes(bytes);
    ++it;
  }
  for (std::string_view piece : screenPieces(bytes))
    for (auto& o : observers_) o(piece);
  checkStopAt();
}

std::string ProgramSession::runningProgram() const {
  if (finished() || pid_ <= 0) return names_.program;
  // The menu runs the chosen program as its child and waits: the program
  // on the terminal is the last of the suite's down the line of children.
  std::string running = names_.program;  // bubblewrap's own process under --sandbox, or a program being replaced
  std::string pid = std::to_string(pid_);
  for (int depth = 0; depth < 4 && !pid.empty(); ++depth) {
    char buf[PATH_MAX];
    ssize_t n = ::readlink(("/proc/" + pid + "/exe").c_str(), buf, sizeof buf - 1);
    if (n <= 0) break;
    std::string path(buf, static_cast<std::size_t>(n));
    for (const auto& [known, where] : services_.programs)
      if (where == path) running = known;
    std::ifstream children("/proc/" + pid + "/task/" + pid + "/children");
    pid.clear();
    children >> pid;
  }
  return running;
}

void ProgramSession::resumeOutput() {
  if (relay_ && !studentBehind()) relay_->resume();
}

std::string ProgramSession::redrawBytes() const { return screen_ ? screen_->redrawBytes() : ""; }

void ProgramSession::addOutputObserver(OutputObserver observer) { observers_.push_back(std::move(observer)); }

void ProgramSession::onAviornDecided(SessionScreen::Decided decided) {
  if (screen_) screen_->onDecided(std::move(decided));
}

bool ProgramSession::attach(const std::shared_ptr<Viewer>& student) {
  if (state_ == SessionState::Ending || state_ == SessionState::Ended) return false;
  if (auto old = student_.lock(); old && old != student) old->closeNormally();
  student_ = student;
  state_ = SessionState::Attached;
  since_ = lastInput_ = services_.clock.now();
  lastRunning_ = runningProgram();
  student->sendText(startedMessage(names_.program, printouts_));
  student->sendText(programMessage(lastRunning_));
  student->sendBytes(screen_->redrawBytes());
  if (held_) student->sendText(pausedMessage(*held_));
  if (services_.greeting)
    for (auto& text : services_.greeting()) student->sendText(std::move(text));
  resumeOutput();  // an earlier browser may have left the terminal unread
  return true;
}

bool ProgramSession::watch(const std::shared_ptr<Viewer>& watcher) {
  if (state_ == SessionState::Ending || state_ == SessionState::Ended) return false;
  watchers_.push_back(watcher);
  watcher->sendText(programMessage(runningProgram()));
  watcher->sendBytes(screen_->redrawBytes());
  return true;
}

void ProgramSession::unwatch(const Viewer& watcher) {
  std::erase_if(watchers_, [&](const std::weak_ptr<Viewer>& w) {
    auto p = w.lock();
    return !p || p.get() == &watcher;
  });
}

ProgramSession::Clock::duration ProgramSession::input(std::string_view keys, const Viewer& from) {
  if (state_ != SessionState::Attached || !relay_) return {};
  if (student_.lock().get() != &from) return {};  // a live view, or a tab taken over by a newer one
  if (held_) return {};  // dropped, not kept for later: the banner says so
  lastInput_ = services_.clock.now();
  relay_->write(keys);
  const auto wait = keyAllowance_.take(keys.size(), lastInput_);
  // A program that reads nothing holds its browser's keys back, never drops them.
  if (relay_->queued() > kInputHeld) return std::max<Clock::duration>(wait, std::chrono::milliseconds(20));
  return wait;
}

void ProgramSession::studentGone(const Viewer& student) {
  auto current = student_.lock();
  if (current && current.get() != &student) return;  // taken over by a newer tab
  student_.reset();
  if (state_ != SessionState::Attached) return;
  state_ = SessionState::Waiting;
  since_ = services_.clock.now();
  resumeOutput();  // nobody to fall behind now: the program is not held
}

void ProgramSession::leave(const Viewer& student) {
  if (student_.lock().get() != &student) return;
  endNow(SessionEnd::Left);
}

// The program's processes: its own process group (the program, bubblewrap
// and what runs inside it, what the menu started) and the terminal's
// foreground group, should a program have made one of its own.
void ProgramSession::signalProgram(int sig) {
  if (pid_ <= 0 || exited_) return;
  // Just started, the program may not have its own session and group yet:
  // then it is the only process, reached by its own id.
  if (::kill(-pid_, sig) != 0) ::kill(pid_, sig);
  if (relay_) {
    const pid_t foreground = relay_->foregroundGroup();
    if (foreground > 0 && foreground != pid_) ::kill(-foreground, sig);
  }
}

void ProgramSession::hold(const std::string& reason) {
  if (state_ == SessionState::Ending || state_ == SessionState::Ended) return;
  const bool was = held_.has_value();
  if (was && *held_ == reason) return;
  held_ = reason;
  if (!was) signalProgram(SIGSTOP);
  tell(pausedMessage(reason));
}

void ProgramSession::release() {
  if (!held_) return;
  held_.reset();
  signalProgram(SIGCONT);
  tell(resumedMessage());
}

void ProgramSession::stopAtDay(int day) {
  stopAtDay_ = day;
  checkStopAt();
}

void ProgramSession::checkStopAt() {
  if (stopAtDay_ <= 0 || held_ || !screen_ || state_ == SessionState::Ending || state_ == SessionState::Ended) return;
  const AviornResult& a = screen_->aviorn();
  if (a.outcome == "playing" && a.day >= stopAtDay_) hold(stoppedAtReason(stopAtDay_));
}

void ProgramSession::tell(const std::string& text) {
  if (auto p = student_.lock()) p->sendText(text);
}

void ProgramSession::endNow(SessionEnd how) {
  if (state_ == SessionState::Ending || state_ == SessionState::Ended) return;
  state_ = SessionState::Ending;
  since_ = services_.clock.now();
  end_ = how;
  if (exited_) return maybeFinish();
  signalProgram(SIGHUP);
  // A stopped program takes its hang-up once continued.
  if (held_) signalProgram(SIGCONT);
  auto self = shared_from_this();
  killTimer_.expires_after(kKillAfter);
  killTimer_.async_wait([self](boost::system::error_code ec) {
    if (!ec && !self->exited_) ::kill(-self->pid_, SIGKILL);
  });
}

void ProgramSession::reaped() {
  exited_ = true;
  killTimer_.cancel();
  if (relay_) relay_->drain();
  maybeFinish();
}

void ProgramSession::maybeFinish() {
  if (state_ == SessionState::Ended || !exited_ || !relay_ || relay_->readState() != PtyRelay::ReadState::Closed)
    return;
  ideaLogChanged();
  printoutsChanged();
  ideaLogGate_.reset();
  printoutGate_.reset();
  screen_->end();
  finalAviorn_ = screen_->aviorn();
  end_ = howEnded(finalAviorn_, end_);
  state_ = SessionState::Ended;
  since_ = services_.clock.now();
  // Nothing of the running program is kept: terminal, buffers, screen.
  relay_->close();
  relay_.reset();
  screen_.reset();
  observers_.clear();
  services_.watch.remove(watchHandle_);
  services_.watch.remove(printoutWatch_);
  watchHandle_ = printoutWatch_ = -1;
  sendAll(endedMessage(end_.value_or(SessionEnd::Quit)));
  if (auto p = student_.lock()) p->closeNormally();
  for (auto& w : watchers_)
    if (auto p = w.lock()) p->closeNormally();
  student_.reset();
  watchers_.clear();
  if (services_.ended) services_.ended(*this, *end_);
}

void ProgramSession::sendAll(const std::string& text) {
  if (auto p = student_.lock()) p->sendText(text);
  for (auto& w : watchers_)
    if (auto p = w.lock()) p->sendText(text);
}

void ProgramSession::tick() {
  if (state_ == SessionState::Ended) return;
  screen_->catchUp();
  if (state_ == SessionState::Ending) return;
  auto now = services_.clock.now();
  if (state_ == SessionState::Starting && now - since_ >= kFirstAttach)
    return endNow(SessionEnd::ConnectionLost);  // its browser never came: the seat is free again
  if (state_ == SessionState::Waiting && now - since_ >= kKeptWhenLost) return endNow(SessionEnd::ConnectionLost);
  if (now - lastInput_ >= kIdleEnd) return endNow(SessionEnd::Idle);
  if (student_.expired() && watchers_.empty()) return;
  std::string running = runningProgram();
  if (running != lastRunning_) {
    lastRunning_ = running;
    sendAll(programMessage(running));
  }
}

std::string ProgramSession::snapshot() {
  if (!screen_) return {};
  return screen_->snapshot(Clock::now());
}

AviornResult ProgramSession::aviorn() { return screen_ ? screen_->aviorn() : finalAviorn_; }

void ProgramSession::printoutsChanged() {
  int n = static_cast<int>(printouts(names_.folder).size());
  if (n == printouts_) return;
  printouts_ = n;
  if (auto p = student_.lock()) p->sendText(printoutsMessage(n));
}

void ProgramSession::ideaLogChanged() { saveIdeaLogCopy(names_.folder); }

}  // namespace classroom
