#include "classroom/program_session.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/write.hpp>
#include <climits>
#include <ctime>

#include "classroom/peer.h"
#include "classroom/server.h"
#include "classroom/session_files.h"
#include "classroom/snapshot.h"

namespace classroom {
namespace {

constexpr std::size_t kMaxQueuedInput = 64 * 1024;

std::string nowText() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
  return buf;
}

std::string programMessage(const std::string& program) {
  return "{\"type\":\"program\",\"name\":\"" + program + "\"}";  // one of the suite's names
}

}  // namespace

ProgramSession::ProgramSession(Server& server, std::string id, std::string secret, std::string student,
                               std::string program, std::string folder)
    : server_(server),
      id_(std::move(id)),
      secret_(std::move(secret)),
      student_(std::move(student)),
      program_(std::move(program)),
      folder_(std::move(folder)),
      started_(nowText()),
      master_(server.io()),
      killTimer_(server.io()),
      paceTimer_(server.io()),
      screen_(std::make_unique<ScreenCopy>()) {
  detachedAt_ = lastInput_ = Clock::now();
}

ProgramSession::~ProgramSession() {
  server_.watch().remove(watchHandle_);
  server_.watch().remove(printoutWatch_);
}

bool ProgramSession::start(const ChildSpec& spec) {
  Child c = startChild(spec);
  if (c.pid < 0) return false;
  pid_ = c.pid;
  master_.assign(c.master);
  std::weak_ptr<ProgramSession> weak = weak_from_this();
  watchHandle_ = server_.watch().add(folder_, [weak](const std::string& name) {
    if (auto s = weak.lock(); s && name == "idea") s->ideaLogChanged();
  });
  printoutWatch_ = server_.watch().add(folder_ + "/printouts", [weak](const std::string&) {
    if (auto s = weak.lock()) s->printoutsChanged();
  });
  readOutput();
  return true;
}

void ProgramSession::readOutput() {
  if (reading_ || pacing_ || outputEnded_) return;
  if (auto p = student_peer_.lock(); p && p->backlog() > Peer::kMaxBacklog) {
    paused_ = true;  // the student's browser is behind: let the program wait for it
    return;
  }
  paused_ = false;
  reading_ = true;
  readIssued_ = Clock::now();
  auto self = shared_from_this();
  master_.async_read_some(boost::asio::buffer(readBuffer_), [self](boost::system::error_code ec, std::size_t n) {
    self->reading_ = false;
    if (ec) {
      // EIO: every holder of the terminal has gone, the program has ended.
      self->outputEnded_ = true;
      self->maybeFinish();
      return;
    }
    std::string_view bytes(self->readBuffer_.data(), n);
    self->screen_->feed(bytes);
    for (auto& o : self->outputObservers_) o(bytes);
    self->readerBehind_ = true;
    if (auto p = self->student_peer_.lock()) p->sendBytes(bytes);
    for (auto it = self->watchers_.begin(); it != self->watchers_.end();) {
      auto w = it->lock();
      if (!w) {
        it = self->watchers_.erase(it);
        continue;
      }
      if (w->backlog() > Peer::kMaxBacklog) {
        w->closeNormally();  // a live view that cannot keep up is dropped, never the program slowed
        it = self->watchers_.erase(it);
        continue;
      }
      w->sendBytes(bytes);
      ++it;
    }
    auto now = Clock::now();
    // Busy: output was already waiting when the read began, or came soon
    // after the last one.
    bool busy = now - self->readIssued_ < std::chrono::milliseconds(2) || now - self->lastRead_ < kPace;
    self->lastRead_ = now;
    if (!busy) return self->readOutput();
    self->pacing_ = true;
    self->paceTimer_.expires_after(kPace);
    self->paceTimer_.async_wait([self](boost::system::error_code) {
      self->pacing_ = false;
      self->readOutput();
    });
  });
}

std::string ProgramSession::runningProgram() const {
  if (finished_ || pid_ <= 0) return program_;
  char buf[PATH_MAX];
  ssize_t n = ::readlink(("/proc/" + std::to_string(pid_) + "/exe").c_str(), buf, sizeof buf - 1);
  if (n <= 0) return program_;
  std::string path(buf, static_cast<std::size_t>(n));
  for (const auto& [known, where] : server_.settings().programs)
    if (where == path) return known;
  return program_;  // bubblewrap's own process under --sandbox, or a program being replaced
}

void ProgramSession::resumeOutput() {
  if (paused_ && !pacing_) readOutput();
}

void ProgramSession::attach(const std::shared_ptr<Peer>& peer) {
  if (auto old = student_peer_.lock(); old && old != peer) old->closeNormally();
  student_peer_ = peer;
  detached_ = false;
  lastInput_ = Clock::now();
  peer->sendText("{\"type\":\"started\",\"program\":\"" + program_ + "\",\"printouts\":" + std::to_string(printouts_) +
                 "}");
  announced_ = runningProgram();
  peer->sendText(programMessage(announced_));
  peer->sendBytes(screen_->redrawBytes());
}

void ProgramSession::watch(const std::shared_ptr<Peer>& peer) {
  watchers_.push_back(peer);
  peer->sendText(programMessage(runningProgram()));
  peer->sendBytes(screen_->redrawBytes());
}

void ProgramSession::unwatch(const Peer& peer) {
  std::erase_if(watchers_, [&](const std::weak_ptr<Peer>& w) {
    auto p = w.lock();
    return !p || p.get() == &peer;
  });
}

void ProgramSession::input(std::string_view keys, const Peer& from) {
  if (ending_ || finished_) return;
  if (student_peer_.lock().get() != &from) return;
  lastInput_ = Clock::now();
  if (inputQueued_ + keys.size() > kMaxQueuedInput) return;  // a program that reads nothing gets no flood
  inputQueue_.emplace_back(keys);
  inputQueued_ += keys.size();
  writeInput();
}

void ProgramSession::writeInput() {
  if (writing_ || inputQueue_.empty() || outputEnded_) return;
  writing_ = true;
  auto self = shared_from_this();
  boost::asio::async_write(master_, boost::asio::buffer(inputQueue_.front()),
                           [self](boost::system::error_code ec, std::size_t) {
                             self->writing_ = false;
                             self->inputQueued_ -= self->inputQueue_.front().size();
                             self->inputQueue_.pop_front();
                             if (ec) {
                               self->inputQueue_.clear();
                               self->inputQueued_ = 0;
                               return;
                             }
                             self->writeInput();
                           });
}

void ProgramSession::studentGone(const Peer& peer, bool handshake) {
  if (student_peer_.lock().get() != &peer && !student_peer_.expired()) return;  // taken over by a newer tab
  student_peer_.reset();
  if (finished_) return;
  if (handshake) {
    end();
  } else {
    detached_ = true;
    detachedAt_ = Clock::now();
  }
}

void ProgramSession::end() {
  if (ending_ || finished_) return;
  ending_ = true;
  if (!exited_) ::kill(-pid_, SIGHUP);
  auto self = shared_from_this();
  killTimer_.expires_after(kKillAfter);
  killTimer_.async_wait([self](boost::system::error_code ec) {
    if (!ec && !self->exited_) ::kill(-self->pid_, SIGKILL);
  });
}

void ProgramSession::reaped() {
  exited_ = true;
  killTimer_.cancel();
  maybeFinish();
}

void ProgramSession::maybeFinish() {
  if (finished_ || !exited_ || !outputEnded_) return;
  finished_ = true;
  boost::system::error_code ec;
  master_.close(ec);
  ideaLogChanged();
  reader_.update(*screen_);
  snapshot_ = snapshotHtml(*screen_);
  screen_ = std::make_unique<ScreenCopy>();  // a fresh, empty copy: the last screen lives on in the snapshot
  server_.watch().remove(watchHandle_);
  server_.watch().remove(printoutWatch_);
  watchHandle_ = printoutWatch_ = -1;
  if (auto p = student_peer_.lock()) {
    p->sendText(R"({"type":"ended"})");
    p->closeNormally();
  }
  for (auto& w : watchers_)
    if (auto p = w.lock()) {
      p->sendText(R"({"type":"ended"})");
      p->closeNormally();
    }
  watchers_.clear();
  outputObservers_.clear();
  server_.sessionFinished(*this);
}

void ProgramSession::everySecond(Clock::time_point now) {
  if (finished_) return;
  if (readerBehind_) {
    reader_.update(*screen_);
    readerBehind_ = false;
  }
  if (std::string now = runningProgram(); !announced_.empty() && now != announced_) {
    // A hand-over (vestro to review): the page's status line and the grid follow it.
    announced_ = now;
    if (auto p = student_peer_.lock()) p->sendText(programMessage(now));
    for (auto& w : watchers_)
      if (auto p = w.lock()) p->sendText(programMessage(now));
  }
  if (ending_) return;
  if (detached_ && now - detachedAt_ > kKeptWhenLost)
    end();
  else if (now - lastInput_ > kIdleEnd)
    end();
}

std::string ProgramSession::snapshot() {
  if (finished_) return snapshot_;
  auto now = Clock::now();
  if (snapshot_.empty() || now - snapshotAt_ >= std::chrono::milliseconds(1900)) {
    reader_.update(*screen_);
    readerBehind_ = false;
    snapshot_ = snapshotHtml(*screen_);
    snapshotAt_ = now;
  }
  return snapshot_;
}

AviornResult ProgramSession::aviorn() {
  if (!finished_ && readerBehind_) {
    reader_.update(*screen_);
    readerBehind_ = false;
  }
  return reader_.result();
}

void ProgramSession::printoutsChanged() {
  int n = static_cast<int>(printouts(folder_).size());
  if (n == printouts_) return;
  printouts_ = n;
  if (auto p = student_peer_.lock()) p->sendText("{\"type\":\"printouts\",\"count\":" + std::to_string(n) + "}");
}

void ProgramSession::ideaLogChanged() { saveIdeaLogCopy(folder_); }

}  // namespace classroom
