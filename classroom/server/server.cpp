#include "classroom/server/server.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <malloc.h>
#include <sys/wait.h>

#include <algorithm>
#include <ctime>
#include <iostream>

#include <boost/asio/ip/address.hpp>
#include <ctime>

#include <boost/json/serialize.hpp>

#include "classroom/api/teacher_routes.h"
#include "classroom/files/cast_recorder.h"
#include "classroom/http/http_connection.h"
#include "classroom/http/slot.h"
#include "classroom/text/names.h"
#include "classroom/session/program_session.h"
#include "classroom/sandbox/sandbox.h"
#include "classroom/sandbox/seccomp_filter.h"

namespace classroom {

namespace asio = boost::asio;

Server::Server(asio::io_context& io, ServerSettings settings, StaticFiles files)
    : io_(io),
      settings_(std::move(settings)),
      files_(std::move(files)),
      watch_(io),
      pace_(io),
      acceptor_(io),
      children_(io, SIGCHLD),
      stopSignals_(io, SIGTERM, SIGINT),
      second_(io),
      stopTimer_(io),
      acceptPause_(io),
      classCookie_(randomToken(32)),
      teacherCookie_(settings_.teacherCookie.empty() ? randomToken(32) : settings_.teacherCookie),
      hosts_(settings_.hostNames) {}

std::string clientAddress(const asio::ip::address& a) {
  if (a.is_v4()) return a.to_v4().to_string();
  auto v6 = a.to_v6();
  if (v6.is_v4_mapped()) return asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_string();
  if (v6.is_loopback()) return v6.to_string();
  auto bytes = v6.to_bytes();
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return asio::ip::address_v6(bytes).to_string() + "/64";
}

void Server::finish() {
  for (HttpConnection* c : std::vector<HttpConnection*>(http_.begin(), http_.end())) c->abort();
  io_.restart();
  for (int round = 0; round < 100 && !http_.empty(); ++round) io_.poll();
}

void Server::addressClosed(const std::string& address) {
  auto it = perAddress_.find(address);
  if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
}

std::vector<std::string> sessionSandbox(const ServerSettings& settings, const std::string& program,
                                        const std::string& folder,
                                        const std::vector<std::pair<std::string, std::string>>& env,
                                        std::optional<SandboxUser> user) {
  SandboxCall call;
  call.bwrap = settings.bwrap;
  call.program = program;
  call.folder = folder;
  call.readOnly = sandboxSystemPaths();
  call.readOnly.push_back(settings.suiteFolder);
  if (!settings.printerFolder.empty()) call.readOnly.push_back(settings.printerFolder);
  call.env = env;
  if (!settings.seccomp.empty()) call.seccompFd = 3;
  call.limits = sessionLimits();
  call.user = user;
  return sandboxArgv(call);
}

bool Server::openRecord(std::string& error) {
  if (record_) return true;
  const Options& o = settings_.options;
  std::unique_ptr<ClassRecord> record;
  if (o.record.empty()) {
    record = ClassRecord::open(settings_.dataFolder, error);
  } else {
    const std::string name = o.host + ":" + std::to_string(port_ ? port_ : o.port);
    record = ClassRecord::openShared(o.record, name, {o.classCode, settings_.teacherCode}, error, recordUnreachable_);
    if (record) {
      teacherCookie_ = record->classSecret();
      sharedFiles_ = std::make_unique<SharedFiles>(*record);
    }
  }
  if (!record) return false;
  useRecord(std::move(record));
  return true;
}

void Server::useRecord(std::unique_ptr<ClassRecord> record) {
  record_ = std::move(record);
  lesson_ = std::make_unique<LessonControl>(*record_, LessonClass{[this] { return sessions(); }});
  if (record_->stoppedAtOpen() > 0)
    std::cerr << "classroom: " << record_->stoppedAtOpen()
              << " sessions of an earlier run were still running: marked \"server stopped\"\n";
}

bool Server::diskFull() const {
  if (settings_.freeBytes) return settings_.freeBytes(settings_.dataFolder) < kDiskFullBelow;
  struct statvfs st {};
  if (::statvfs(settings_.dataFolder.c_str(), &st) != 0) return false;
  return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize < kDiskFullBelow;
}

bool Server::listen(std::string& error) {
  boost::system::error_code ec;
  auto address = asio::ip::make_address(settings_.options.host, ec);
  if (ec) {
    error = "not an address: " + settings_.options.host;
    return false;
  }
  asio::ip::tcp::endpoint ep(address, static_cast<unsigned short>(settings_.options.port));
  acceptor_.open(ep.protocol(), ec);
  if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(ep, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + settings_.options.host + " port " + std::to_string(settings_.options.port) + ": " +
            ec.message();
    return false;
  }
  port_ = acceptor_.local_endpoint().port();
  if (!openRecord(error)) return false;
  children_.async_wait([this](boost::system::error_code e, int) {
    if (!e) onChildSignal();
  });
  stopSignals_.async_wait([this](boost::system::error_code e, int) {
    if (!e) shutDown();
  });
  accept();
  everySecond();
  return true;
}

void Server::accept() {
  acceptor_.async_accept([this](boost::system::error_code ec, asio::ip::tcp::socket socket) {
    if (stopping_ || ec == asio::error::operation_aborted) return;
    if (ec && ec != asio::error::connection_aborted && ec != asio::error::connection_reset) {
      // Out of open files (EMFILE, ENFILE) or memory, or anything else that
      // would fail again at once: the waiting connections stay in the queue
      // for a moment, instead of the loop spinning on the error.
      acceptPause_.expires_after(std::chrono::milliseconds(250));
      acceptPause_.async_wait([this](boost::system::error_code e) {
        if (!e) accept();
      });
      return;
    }
    if (!ec) onAccepted(std::move(socket));
    accept();
  });
}

void Server::onAccepted(asio::ip::tcp::socket socket) {
  boost::system::error_code ec;
  auto remote = socket.remote_endpoint(ec);
  if (ec) return;
  std::string address = clientAddress(remote.address());
  auto it = perAddress_.find(address);
  int fromAddress = it == perAddress_.end() ? 0 : it->second;
  // An address over its own cap is refused; a server out of slots makes
  // room first, closing a connection that serves nobody; the one that still
  // finds none is told so, never reset.
  if (fromAddress >= settings_.caps.perAddress) return refuseConnection(std::move(socket));
  if (connections_ - makingRoom_ >= settings_.caps.connections && !makeRoom())
    return refuseConnection(std::move(socket));
  std::make_shared<HttpConnection>(*this, std::move(socket), std::move(address))->start();
}

void Server::slotOpened(Slot& s) { slots_[s.slotAddress()].insert(&s); }

void Server::slotClosed(Slot& s) {
  auto it = slots_.find(s.slotAddress());
  if (it != slots_.end() && it->second.erase(&s) && it->second.empty()) slots_.erase(it);
  if (closedForRoom_.erase(&s)) --makingRoom_;
}

// The oldest idle connection of the address that holds the most closed;
// false when there is none (every connection serves a student or the
// teacher, or too many are still closing).
bool Server::makeRoom() {
  if (makingRoom_ >= 64) return false;
  std::vector<const std::pair<const std::string, std::set<Slot*>>*> byHolding;
  for (const auto& entry : slots_) byHolding.push_back(&entry);
  std::sort(byHolding.begin(), byHolding.end(), [](auto* a, auto* b) { return a->second.size() > b->second.size(); });
  for (const auto* entry : byHolding) {
    Slot* oldest = nullptr;
    for (Slot* s : entry->second)
      if (s->slotIdle() && !closedForRoom_.contains(s) && (!oldest || s->slotIdleSince() < oldest->slotIdleSince()))
        oldest = s;
    if (!oldest) continue;
    closedForRoom_.insert(oldest);
    ++makingRoom_;
    oldest->makeRoom();
    return true;
  }
  return false;
}

void Server::everySecond() {
  // A copy: a session may end (and leave the map) as it is judged.
  std::vector<std::shared_ptr<ProgramSession>> running;
  for (auto& [id, s] : byId_) running.push_back(s);
  for (auto& s : running) {
    s->tick();
    if (!s->finished()) record_->noteAviorn(s->id(), s->aviorn());
  }
  record_->retryEnds();
  lesson_->tick();
  // A running session's recording is at most a second behind its screen.
  std::erase_if(casts_, [](const std::weak_ptr<CastRecorder>& c) { return c.expired(); });
  for (auto& c : casts_)
    if (auto cast = c.lock()) cast->flush();
  // What ended sessions held (their screens, buffers and connections) goes
  // back to the system a second later, once their last holders have let go:
  // the heap's free pages between what stays are returned, not kept.
  if (endedSinceTrim_ > 0 && ++trimWait_ >= 2) {
    ::malloc_trim(0);
    endedSinceTrim_ = 0;
    trimWait_ = 0;
  }
  // The other servers of a shared record: this server's presence every
  // 5 s, its grid's cards every 2 s as the page asks for them.
  ++seconds_;
  if (record_->shared()) {
    if (seconds_ % 5 == 0) {
      record_->renewPresence();
      for (auto& s : all_)
        if (!s->finished()) sharedFiles_->share(s->id(), {s->student(), s->program(), s->folder(), s->startedText()});
    }
    if (seconds_ % 2 == 0) {
      std::vector<std::pair<std::string, std::string>> cards;
      for (auto& s : all_)
        if (!s->finished()) cards.emplace_back(s->id(), boost::json::serialize(gridCard(*s)));
      record_->publishCards(cards);
    }
  }
  second_.expires_after(std::chrono::seconds(1));
  second_.async_wait([this](boost::system::error_code ec) {
    if (!ec) everySecond();
  });
}

void Server::onChildSignal() {
  for (;;) {
    int status = 0;
    pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid <= 0) break;
    for (auto& [id, s] : byId_)
      if (s->pid() == pid) {
        auto kept = s;  // its end takes it out of the map
        kept->reaped();
        break;
      }
  }
  children_.async_wait([this](boost::system::error_code e, int) {
    if (!e) onChildSignal();
  });
}

void Server::shutDown() {
  stopping_ = true;
  boost::system::error_code ec;
  acceptor_.close(ec);
  second_.cancel();
  std::vector<std::shared_ptr<ProgramSession>> running;
  for (auto& [id, s] : byId_) running.push_back(s);
  for (auto& s : running) s->endNow(SessionEnd::ServerStopped);
  // The programs get their hang-up and at most 5 s; the loop then stops.
  stopDeadline_ = ProgramSession::Clock::now() + ProgramSession::kKillAfter + std::chrono::milliseconds(500);
  waitForPrograms();
}

void Server::waitForPrograms() {
  if (byId_.empty() || ProgramSession::Clock::now() > stopDeadline_) {
    for (HttpConnection* c : std::vector<HttpConnection*>(http_.begin(), http_.end())) c->abort();
    io_.stop();
    return;
  }
  stopTimer_.expires_after(std::chrono::milliseconds(50));
  stopTimer_.async_wait([this](boost::system::error_code e) {
    if (!e) waitForPrograms();
  });
}

namespace {

CodeCheck judge(AttemptLimiter& limiter, const std::string& typed, const std::string& code, const std::string& address) {
  auto now = AttemptLimiter::Clock::now();
  auto admission = limiter.admit(address, now);
  if (!admission.judge) {
    auto seconds = std::chrono::ceil<std::chrono::seconds>(admission.retryAfter).count();
    return {CodeCheck::Verdict::tooMany, static_cast<int>(std::max<long long>(1, seconds))};
  }
  if (sameCode(typed, code)) {
    limiter.succeeded(address);
    return {CodeCheck::Verdict::right, 0};
  }
  limiter.failed(address, now);
  return {CodeCheck::Verdict::wrong, 0};
}

}  // namespace

CodeCheck Server::checkClassCode(const std::string& typed, const std::string& address) {
  return judge(classAttempts_, typed, settings_.options.classCode, address);
}

CodeCheck Server::checkTeacherCode(const std::string& typed, const std::string& address) {
  return judge(teacherAttempts_, typed, settings_.teacherCode, address);
}

int Server::running() const { return static_cast<int>(byId_.size()); }

Reply Server::start(const std::string& typedName, const std::string& program, const std::string& address,
                    std::shared_ptr<ProgramSession>& started) {
  std::string typed = displayName(typedName);
  if (typed.empty()) return errorReply(400, "Please type your name (letters and digits).");
  std::vector<std::string> inUse;
  for (auto& [other, s] : byId_) inUse.push_back(s->student());
  std::string name = numberedName(typed, inUse);
  auto it = settings_.programs.find(program);
  if (it == settings_.programs.end()) return errorReply(400, "There is no such program here.");
  if (stopping_) return errorReply(503, "The classroom is closing.");
  if (running() >= settings_.caps.sessions)
    return errorReply(503, "The class is full: no more programs can start now. Ask your teacher.");
  if (diskFull()) return errorReply(507, "The classroom's disk is full: no program can start now. Tell your teacher.");
  // A fair share of the seats for one address (a school router's is the
  // whole class's): one student cannot take them all.
  const int seats = settings_.options.maxSeatsPerAddress;
  if (std::count_if(all_.begin(), all_.end(), [&](const auto& s) { return !s->finished() && s->address() == address; }) >=
      seats)
    return errorReply(429, "This network address already runs " + std::to_string(seats) +
                               " programs, the most one address may run. If the whole class shares one address (a "
                               "school router), the teacher starts the classroom with --max-seats-per-address set "
                               "higher.");

  std::string folder;
  for (int tries = 0; tries < 5 && folder.empty(); ++tries) {
    std::string candidate = settings_.dataFolder + "/" + folderName(name) + "-" + randomToken(8);
    if (::mkdir(candidate.c_str(), 0700) == 0) folder = candidate;
  }
  if (folder.empty()) return errorReply(500, "The classroom cannot make a folder for this session.");
  ::mkdir((folder + "/printouts").c_str(), 0700);
  const bool sandboxed = !settings_.bwrap.empty();
  std::optional<SandboxUser> user;
  if (sandboxed && settings_.userPerSession) {
    user = sandboxUsers_.take();
    for (const std::string& f : {folder, folder + "/printouts"})
      if (::chown(f.c_str(), user->uid, user->gid) != 0) {
        sandboxUsers_.give(*user);
        return errorReply(500, "The classroom cannot give this session's folder to its program.");
      }
  }

  std::string id = randomToken(12);
  std::string secret = randomToken(32);
  SessionServices services{io_, watch_, pace_, clock_, settings_.programs,
                           [this](ProgramSession& s, SessionEnd how) { sessionFinished(s, how); },
                           [this] { return lesson_->greeting(); }};
  auto session =
      std::make_shared<ProgramSession>(std::move(services), SessionNames{id, secret, name, program, folder, address});
  Launch launch;
  launch.folder = folder;
  launch.env = programEnvironment(settings_.printerFolder, folder);
  int filter = -1;
  if (sandboxed) {
    launch.argv = sessionSandbox(settings_, it->second, folder, launch.env, user);
    launch.path = settings_.bwrap;
    launch.env.clear();
    if (!settings_.seccomp.empty() && (filter = seccompDescriptor(settings_.seccomp)) < 0) {
      if (user) sandboxUsers_.give(*user);
      return errorReply(500, "The program could not be started.");
    }
    launch.passFd = filter;
    launch.ignoreHangUp = true;
  } else {
    launch.path = it->second;
    launch.argv = {program};
  }
  std::weak_ptr<ProgramSession> weak = session;
  auto cast = std::make_shared<CastRecorder>(folder + "/" + kCastFileName, name + ": " + program,
                                             CastRecorder::Clock::now(), std::time(nullptr), [weak] {
                                               auto s = weak.lock();
                                               return s ? s->redrawBytes() : std::string();
                                             });
  session->addOutputObserver([cast, weak](std::string_view bytes) {
    auto s = weak.lock();
    cast->output(bytes, CastRecorder::Clock::now(), s && s->relayState() == PtyRelay::ReadState::Paced);
  });
  casts_.push_back(cast);
  session->onAviornDecided([this, id](const AviornResult& seen) { record_->noteAviorn(id, seen); });
  const bool running = session->start(launch);
  if (filter >= 0) ::close(filter);
  if (!running) {
    if (user) sandboxUsers_.give(*user);
    return errorReply(500, "The program could not be started.");
  }
  if (user) sandboxUserOf_[id] = *user;
  all_.push_back(session);
  byId_[id] = session;
  record_->sessionStarted({id, secret, typed, name, program, folder, std::time(nullptr)});
  lesson_->started(*session);
  started = session;
  return {200, "", "", {}};
}

std::shared_ptr<ProgramSession> Server::byToken(const std::string& token) const {
  auto dot = token.find('.');
  if (dot == std::string::npos) return nullptr;
  auto s = byId(token.substr(0, dot));
  return s && sameCode(token.substr(dot + 1), s->secret()) ? s : nullptr;
}

std::shared_ptr<ProgramSession> Server::byId(const std::string& id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<ProgramSession>> Server::sessions() const { return all_; }

// An ended session lives on as its row in the record only.
void Server::sessionFinished(ProgramSession& s, SessionEnd how) {
  record_->noteAviorn(s.id(), s.aviorn());
  record_->sessionEnded(s.id(), how);
  if (sharedFiles_) {
    sharedFiles_->share(s.id(), {s.student(), s.program(), s.folder(), s.startedText()});
    sharedFiles_->forget(s.id());
  }
  std::erase_if(all_, [&s](const std::shared_ptr<ProgramSession>& p) { return p.get() == &s; });
  if (auto user = sandboxUserOf_.find(s.id()); user != sandboxUserOf_.end()) {
    sandboxUsers_.give(user->second);
    sandboxUserOf_.erase(user);
  }
  byId_.erase(s.id());
  ++endedSinceTrim_;
}

int Server::endFromAddress(const std::string& address) {
  int ended = 0;
  for (auto& s : sessions())
    if (s->address() == address && !s->finished() && !s->ending()) {
      s->endNow(SessionEnd::EndedByTeacher);
      ++ended;
    }
  return ended;
}

bool Server::endSession(const std::string& id) {
  auto s = byId(id);
  if (!s || s->finished() || s->ending()) return false;
  s->endNow(SessionEnd::EndedByTeacher);
  return true;
}

}  // namespace classroom
