// The class as the routes and sockets see it, without a server: settings,
// a record in a scratch folder, the page's files, and sessions that are
// made but never started (no program runs).
#pragma once

#include <boost/asio/io_context.hpp>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "classroom/api/class_view.h"
#include "classroom/http/static_files.h"
#include "classroom/record/class_record.h"
#include "classroom/server/lesson_control.h"
#include "classroom/session/folder_watch.h"
#include "classroom/pty/pace_tick.h"
#include "classroom/session/program_session.h"
#include "classroom/session/session_clock.h"
#include "session_folder.h"

namespace classroom::test {

// Answers the calls of ClassView from fixed settings and in-memory lists, while the record, the
// lesson and the static files behind it are the real classes working in one scratch folder.
// Sessions come in through addSession(), directly or by way of start(), and go to the list, the
// record and the lesson together, so lookups and lesson control see the same set. Tests steer it
// through the public fields and read back what it was asked to end. Ending a session only notes
// the request; nothing leaves the list.
class FakeClassView final : public ClassView {
 public:
  static constexpr const char* kHost = "classroom.test:8437";
  static constexpr const char* kTeacherCode = "teacher-code";
  static constexpr const char* kClassCode = "class-code";

  // The two page files are written before files_.load() reads the folder, and the lesson comes
  // last because it takes the opened record by reference. Its two lambdas run at each call, so it
  // sees sessions added later and a changed `now`. A failed load or open throws, which stops the
  // test at construction.
  FakeClassView() : watch_(io_), pace_(io_) {
    settings_.options.classCode = kClassCode;
    settings_.teacherCode = kTeacherCode;
    settings_.programs["vestro"] = "/bin/cat";
    settings_.programs["aviorn"] = "/bin/cat";
    data_.write("files.txt", "/ index.html text/html\n");
    data_.write("index.html", "<h1>The classroom</h1>");
    std::string error;
    if (!files_.load(data_.path(), error)) throw std::runtime_error(error);
    record_ = ClassRecord::open(data_.path(), error);
    if (!record_) throw std::runtime_error(error);
    lesson_ = std::make_unique<LessonControl>(*record_, LessonClass{[this] { return sessions_; }, [this] { return now; }});
  }

  // A session as start() would make it, its folder under the scratch one.
  std::shared_ptr<ProgramSession> addSession(const std::string& id, const std::string& student) {
    const std::string folder = data_ / id;
    ::mkdir(folder.c_str(), 0700);
    ::mkdir((folder + "/printouts").c_str(), 0700);
    SessionServices services{io_, watch_, pace_, clock_, settings_.programs, {}};
    auto s = std::make_shared<ProgramSession>(std::move(services),
                                              SessionNames{id, "secret-" + id, student, "vestro", folder});
    sessions_.push_back(s);
    // The record gets the real time here, not `now`, so moving the lesson's clock leaves the
    // recorded start alone.
    record_->sessionStarted({id, s->secret(), student, student, "vestro", folder, std::time(nullptr)});
    lesson_->started(*s);
    return s;
  }

  const ServerSettings& settings() const override { return settings_; }
  const StaticFiles& files() const override { return files_; }
  unsigned short port() const override { return 8437; }
  bool hostAllowed(std::string_view host) const override { return host == kHost; }
  bool diskFull() const override { return full; }
  CodeCheck checkClassCode(const std::string& typed, const std::string&) override { return judge(typed, kClassCode); }
  CodeCheck checkTeacherCode(const std::string& typed, const std::string&) override {
    return judge(typed, kTeacherCode);
  }
  const std::string& classCookie() const override { return classCookie_; }
  const std::string& teacherCookie() const override { return teacherCookie_; }
  SignInKeys::Use useSignInKey(const std::string& key) override { return signInKeys.use(key, SignInKeys::Clock::now()); }
  SignInKeys signInKeys;
  Reply start(const std::string& name, const std::string& program, const std::string&,
              std::shared_ptr<ProgramSession>& started) override {
    if (!settings_.programs.count(program)) return errorReply(400, "There is no such program here.");
    // Ids follow the length of the list: the first session is "s1", the next "s2". A test that
    // also calls addSession() must pick ids outside this series, since byId() returns the earliest
    // match.
    started = addSession("s" + std::to_string(sessions_.size() + 1), name);
    return {200, "", "", {}};
  }
  std::shared_ptr<ProgramSession> byToken(const std::string& token) const override {
    // A token is the id, a dot and the secret, so session "s1" answers to "s1.secret-s1" and to
    // nothing shorter.
    for (const auto& s : sessions_)
      if (token == s->id() + "." + s->secret()) return s;
    return nullptr;
  }
  std::shared_ptr<ProgramSession> byId(const std::string& id) const override {
    for (const auto& s : sessions_)
      if (s->id() == id) return s;
    return nullptr;
  }
  std::vector<std::shared_ptr<ProgramSession>> sessions() const override { return sessions_; }
  bool endSession(const std::string& id) override {
    // Unknown ids are noted too; only the result tells whether the session exists.
    ended.push_back(id);
    return byId(id) != nullptr;
  }
  int endFromAddress(const std::string& address) override {
    endedAddresses.push_back(address);
    // One fixed address reports two sessions ended, whatever the list holds, so both outcomes can
    // be tested without tracking addresses.
    return address == "127.0.0.9" ? 2 : 0;
  }
  ClassRecord& record() override { return *record_; }
  LessonControl& lesson() override { return *lesson_; }
  boost::asio::io_context& io() override { return io_; }
  void connectionOpened() override {}
  void connectionClosed() override {}
  void addressOpened(const std::string&) override {}
  void addressClosed(const std::string&) override {}
  std::weak_ptr<void> alive() const override { return alive_; }
  void httpOpened(HttpConnection*) override {}
  void httpClosed(HttpConnection*) override {}
  void slotOpened(Slot&) override {}
  void slotClosed(Slot&) override {}

  bool full = false;
  // Set once at construction and then still: time passes for the lesson only when a test changes
  // it.
  std::time_t now = std::time(nullptr);  // the lesson's clock
  std::vector<std::string> ended;  // the ids endSession() was asked for
  std::vector<std::string> endedAddresses;
  const SessionFolder& data() const { return data_; }

 private:
  // "too-many" stands for an address that has tried too often.
  static CodeCheck judge(const std::string& typed, const char* code) {
    // Tested before the comparison, so it gives the same verdict for the class code and the
    // teacher's.
    if (typed == "too-many") return {CodeCheck::Verdict::tooMany, 30};
    return {typed == code ? CodeCheck::Verdict::right : CodeCheck::Verdict::wrong, 0};
  }

  SessionFolder data_;
  // Must stay above watch_ and pace_, which are built from it: members are constructed in this
  // order and destroyed in reverse.
  boost::asio::io_context io_;
  FolderWatch watch_;
  PaceTick pace_;
  SteadySessionClock clock_;
  ServerSettings settings_;
  StaticFiles files_;
  std::unique_ptr<ClassRecord> record_;
  std::unique_ptr<LessonControl> lesson_;
  std::vector<std::shared_ptr<ProgramSession>> sessions_;
  std::string classCookie_ = "class-cookie-value";
  std::string teacherCookie_ = "teacher-cookie-value";
  // Only its lifetime matters, not the number: the weak pointers from alive() expire once the view
  // is destroyed.
  std::shared_ptr<void> alive_ = std::make_shared<int>(0);
};

}  // namespace classroom::test
