// A program session's life, judged by a clock the test moves: the wait for
// a first browser, the 2-minute wait for a browser that went, the 2-hour
// idle end, leaving and the other ends and how each is told; a live view
// that never types; a browser that falls behind; the pacing a key ends.
// The programs are small shell scripts in a real pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classroom/session/folder_watch.h"
#include "classroom/pty/input_queue.h"
#include "classroom/pty/pace_tick.h"
#include "classroom/session/program_session.h"
#include "classroom/session/session_clock.h"
#include "classroom/session/session_end.h"
#include "classroom/session/viewer.h"

namespace classroom {
namespace {

using namespace std::chrono_literals;

class TestClock final : public SessionClock {
 public:
  Clock::time_point now() const override { return now_; }
  void advance(Clock::duration d) { now_ += d; }

 private:
  Clock::time_point now_ = Clock::now();
};

class FakeViewer final : public Viewer {
 public:
  void sendBytes(std::string_view b) override { bytes += b; }
  void sendText(std::string t) override { texts.push_back(std::move(t)); }
  void closeNormally() override { closed = true; }
  std::size_t backlog() const override { return behind; }
  std::string bytes;
  std::vector<std::string> texts;
  bool closed = false;
  std::size_t behind = 0;
};

class SessionTest : public ::testing::Test {
 public:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("session-test-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "printouts");
  }
  void TearDown() override {
    if (session && !session->finished()) {
      session->endNow(SessionEnd::ServerStopped);
      runUntil([&] { return session->finished(); }, 8s);
    }
    session.reset();
    std::filesystem::remove_all(folder_);
  }

  // Starts `script` under /bin/sh in the session's terminal.
  void start(const std::string& script, PaceTick::Period pace = PaceTick::kPeriod) {
    tick_.emplace(io_, pace);
    SessionServices services{io_, watch_, *tick_, clock_, programs_, [this](ProgramSession&, SessionEnd how) {
                               ended = how;
                             }};
    session = std::make_shared<ProgramSession>(std::move(services),
                                               SessionNames{"id1", "secret", "Ann", "vestro", folder_.string()});
    Launch launch;
    launch.path = "/bin/sh";
    launch.argv = {"sh", "-c", script};
    launch.env = {{"PATH", "/usr/bin:/bin"}, {"LC_ALL", "C"}};
    launch.folder = folder_.string();
    output.clear();
    session->addOutputObserver([this](std::string_view b) { output += b; });
    ASSERT_TRUE(session->start(launch));
  }

  // Runs the event loop (and takes the program's exit status, as the
  // server does) until `done` holds or `limit` passes.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      io_.run_for(5ms);
      if (session && !reaped_ && session->pid() > 0) {
        int status = 0;
        if (::waitpid(session->pid(), &status, WNOHANG) == session->pid()) {
          reaped_ = true;
          session->reaped();
        }
      }
    }
    return true;
  }

  void let(std::chrono::milliseconds d) {
    auto end = std::chrono::steady_clock::now() + d;
    runUntil([&] { return std::chrono::steady_clock::now() > end; }, d + 1s);
  }

  std::shared_ptr<FakeViewer> attach() {
    auto v = std::make_shared<FakeViewer>();
    EXPECT_TRUE(session->attach(v));
    return v;
  }

  // Moves the clock on and lets the session judge it.
  void after(std::chrono::steady_clock::duration d) {
    clock_.advance(d);
    session->tick();
  }

  bool running() const { return ::kill(session->pid(), 0) == 0 && !reaped_; }

  boost::asio::io_context io_;
  FolderWatch watch_{io_};
  std::optional<PaceTick> tick_;
  TestClock clock_;
  std::map<std::string, std::string> programs_;
  std::filesystem::path folder_;
  bool reaped_ = false;
  std::shared_ptr<ProgramSession> session;
  std::optional<SessionEnd> ended;
  std::string output;  // everything the program wrote
};

constexpr const char* kWaits = "echo ready; exec sleep 1000";

TEST_F(SessionTest, WaitsLimitsAndHowEachEnds) {
  struct Case {
    const char* what;
    std::function<void(SessionTest&)> steps;  // ends with the session ending, or not
    std::optional<SessionEnd> expected;
  };
  const std::vector<Case> cases = {
      {"no browser in the first 15 s", [](SessionTest& t) { t.after(15s); }, SessionEnd::ConnectionLost},
      {"a browser just in time", [](SessionTest& t) {
         t.after(14900ms);
         t.attach();
         t.after(1h);
       }, std::nullopt},
      {"the browser gone for 2 minutes", [](SessionTest& t) {
         auto v = t.attach();
         t.session->studentGone(*v);
         t.after(119s);
         EXPECT_EQ(t.session->state(), SessionState::Waiting);
         t.after(1s);
       }, SessionEnd::ConnectionLost},
      {"the browser back after 1:59 (a reload): the wait starts afresh next time", [](SessionTest& t) {
         auto v = t.attach();
         t.session->studentGone(*v);
         t.after(119s);
         t.attach();
         t.after(119s);
         EXPECT_EQ(t.session->state(), SessionState::Attached);
         t.after(1h);
       }, std::nullopt},
      {"an old tab's socket closing after a new tab took over", [](SessionTest& t) {
         auto old = t.attach();
         auto now = t.attach();
         EXPECT_TRUE(old->closed);
         t.session->studentGone(*old);
         t.after(3min);
         EXPECT_EQ(t.session->state(), SessionState::Attached);
       }, std::nullopt},
      {"nothing typed for 2 hours", [](SessionTest& t) {
         t.attach();
         t.after(2h - 1s);
         EXPECT_EQ(t.session->state(), SessionState::Attached);
         t.after(1s);
       }, SessionEnd::Idle},
      {"a key resets the idle time", [](SessionTest& t) {
         auto v = t.attach();
         t.after(90min);
         t.session->input("x", *v);
         t.after(90min);
       }, std::nullopt},
      {"a live view's presence is no activity", [](SessionTest& t) {
         auto v = t.attach();
         auto w = std::make_shared<FakeViewer>();
         t.session->watch(w);
         t.after(2h);
       }, SessionEnd::Idle},
      {"idle while waiting for the browser", [](SessionTest& t) {
         auto v = t.attach();
         t.after(119min);
         t.session->studentGone(*v);
         t.after(1min);
       }, SessionEnd::Idle},
      {"leave", [](SessionTest& t) { t.session->leave(*t.attach()); }, SessionEnd::Left},
      {"leave from a tab that was taken over does nothing", [](SessionTest& t) {
         auto old = t.attach();
         t.attach();
         t.session->leave(*old);
         t.after(1s);
       }, std::nullopt},
      {"the teacher", [](SessionTest& t) {
         t.attach();
         t.session->endNow(SessionEnd::EndedByTeacher);
       }, SessionEnd::EndedByTeacher},
      {"the server stopping", [](SessionTest& t) { t.session->endNow(SessionEnd::ServerStopped); },
       SessionEnd::ServerStopped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reaped_ = false;
    ended.reset();
    start(kWaits);
    ASSERT_TRUE(runUntil([&] { return output.find("ready") != std::string::npos; }));
    c.steps(*this);
    if (!c.expected) {
      EXPECT_FALSE(session->end());
      EXPECT_TRUE(running());
      session->endNow(SessionEnd::ServerStopped);
    } else {
      EXPECT_EQ(session->state(), SessionState::Ending);
      EXPECT_EQ(session->end(), c.expected);
    }
    ASSERT_TRUE(runUntil([&] { return session->finished(); })) << "the program did not end at its hang-up";
    EXPECT_EQ(ended, c.expected ? c.expected : SessionEnd::ServerStopped);
    session.reset();
  }
}

// The page is told how it ended, in words of its own; then the socket is
// closed, and what the running program needed is gone.
TEST_F(SessionTest, TheEndIsToldToEveryViewer) {
  start("read line; echo bye");
  auto student = attach();
  auto watcher = std::make_shared<FakeViewer>();
  ASSERT_TRUE(session->watch(watcher));
  session->input("\r", *student);
  ASSERT_TRUE(runUntil([&] { return session->finished(); }));
  const std::string told = R"({"type":"ended","how":"quit","reason":"Program ended: you quit."})";
  ASSERT_FALSE(student->texts.empty());
  EXPECT_EQ(student->texts.back(), told);
  EXPECT_EQ(watcher->texts.back(), told);
  EXPECT_TRUE(student->closed && watcher->closed);
  EXPECT_EQ(ended, SessionEnd::Quit);
  EXPECT_EQ(session->snapshot(), "");
  EXPECT_FALSE(session->attach(std::make_shared<FakeViewer>()));
  EXPECT_FALSE(session->watch(std::make_shared<FakeViewer>()));
}

TEST(SessionEnd, WordsAndSentences) {
  const std::vector<std::pair<SessionEnd, std::string>> words = {
      {SessionEnd::Quit, "quit"},
      {SessionEnd::Fired, "fired"},
      {SessionEnd::YearCompleted, "year completed"},
      {SessionEnd::Left, "left"},
      {SessionEnd::EndedByTeacher, "ended by the teacher"},
      {SessionEnd::ConnectionLost, "connection lost"},
      {SessionEnd::ServerStopped, "server stopped"},
      {SessionEnd::Idle, "idle"},
  };
  for (const auto& [end, word] : words) {
    EXPECT_EQ(endHow(end), word);
    EXPECT_EQ(endFromHow(word), end);
    EXPECT_FALSE(endReason(end).empty());
  }
  EXPECT_FALSE(endFromHow("playing"));
}

// aviorn's own endings, read off its last screen: also when the key that
// answers it comes at once, so that the screen is followed in the same
// read by the program's end and what the terminal shows after it.
TEST_F(SessionTest, AviornsEndingsFromItsScreen) {
  auto at = [](int row, int col, const std::string& text) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H" + text;
  };
  const std::string summary = at(15, 1, std::string(78, '-')) + at(16, 1, " Total Sales '000 ") +
                              at(16, 40, " Total Profit '000 ") + at(16, 25, " 11874") + at(16, 65, " -2100") +
                              at(17, 1, " Cumlat. Sales '000 ") + at(17, 40, " Cumulat. Profit '000 ") +
                              at(17, 25, "  5937") + at(17, 65, " -1605") + at(18, 1, " ROI   -0") +
                              at(18, 40, " ROS  -9") + at(19, 1, "  press any key to continue");
  const std::string game = "\x1b[?1049h\x1b[H\x1b[2J" + at(1, 1, "List1") + at(1, 10, "Friday      9 February") +
                           at(1, 40, "Speed       1") + at(1, 64, "   334") +
                           at(2, 1, "-------------------   Cumulative Figures -------------------------------------") +
                           at(3, 1, "Route   Price  Profit ROS ROI  Flt Csales  MShare  Seats %Used Cost    Adv. Canc");
  struct Case {
    std::string message;
    SessionEnd how;
    std::string after;  // written with the ending, in one write
  };
  const std::string leave = "\x1b[m\x1b[?1049l";
  const Case cases[] = {
      {"You have been fired because of the heavy losses.", SessionEnd::Fired, ""},
      {"You have completed a year's trading. Well done.", SessionEnd::YearCompleted, ""},
      {"You have been fired because of the heavy losses.", SessionEnd::Fired, leave},
      {"You have been fired because of the heavy losses.", SessionEnd::Fired,
       leave + "\x1b[?1049h\x1b[H\x1b[2J" + at(14, 30, "Main menu")},
      {"You have completed a year's trading. Well done.", SessionEnd::YearCompleted, leave + "\x1b[H\x1b[2J$ "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + (c.after.empty() ? "" : ", then at once: " + c.after));
    reaped_ = false;
    ended.reset();
    std::ofstream(folder_ / "game") << game;
    std::ofstream(folder_ / "end") << "\x1b[H\x1b[2J" + at(10, 1, c.message) +
                                          at(11, 1, "The position you achieved at Thursday    8 February was ") +
                                          summary + c.after;
    start("cat game; sleep 0.3; cat end; sleep 0.2");
    std::vector<AviornResult> decided;
    session->onAviornDecided([&decided](const AviornResult& r) { decided.push_back(r); });
    attach();
    ASSERT_TRUE(runUntil([&] { return output.find("List1") != std::string::npos; }));
    session->tick();  // the game seen, as the server's every second does
    ASSERT_TRUE(runUntil([&] { return session->finished(); }));
    EXPECT_EQ(ended, c.how);
    const std::string outcome = c.how == SessionEnd::Fired ? "fired" : "completed";
    ASSERT_EQ(decided.size(), 1u) << "told once, as the ending showed";
    for (const AviornResult& r : {decided.front(), session->aviorn()}) {
      EXPECT_EQ(r.outcome, outcome);
      EXPECT_EQ(r.date, "Thursday    8 February");
      EXPECT_EQ(r.day, 39);
      EXPECT_EQ(r.profit, "-2100");
      EXPECT_EQ(r.roi, "-0.4") << "the accounts' ROI, not the screen's -0";
    }
    session.reset();
  }
}

// The teacher's live view is read-only: its keys never reach the program.
TEST_F(SessionTest, ALiveViewNeverTypes) {
  start("stty -echo; while read line; do echo \"got $line\"; done");
  auto student = attach();
  auto watcher = std::make_shared<FakeViewer>();
  ASSERT_TRUE(session->watch(watcher));
  session->input("from the teacher\r", *watcher);
  auto stranger = std::make_shared<FakeViewer>();
  session->input("from a stranger\r", *stranger);
  session->input("from the student\r", *student);
  ASSERT_TRUE(runUntil([&] { return student->bytes.find("got from the student") != std::string::npos; }));
  let(100ms);
  EXPECT_EQ(student->bytes.find("teacher"), std::string::npos);
  EXPECT_EQ(student->bytes.find("stranger"), std::string::npos);
  EXPECT_NE(watcher->bytes.find("got from the student"), std::string::npos);
}

// A browser that falls behind: the terminal is not read until it has caught
// up, so the program waits on its own writes; then output flows again. A
// live view that falls behind is dropped instead.
TEST_F(SessionTest, ABrowserBehindHoldsTheProgram) {
  start("while :; do echo line; done");
  auto student = attach();
  ASSERT_TRUE(runUntil([&] { return student->bytes.size() > 1000; }));
  student->behind = Viewer::kMaxBacklog + 1;
  ASSERT_TRUE(runUntil([&] { return session->relayState() == PtyRelay::ReadState::Paused; }));
  std::size_t held = student->bytes.size();
  let(200ms);
  EXPECT_EQ(student->bytes.size(), held) << "the terminal was read while the browser was behind";
  EXPECT_EQ(session->relayState(), PtyRelay::ReadState::Paused);
  student->behind = 0;
  session->resumeOutput();
  EXPECT_TRUE(runUntil([&] { return student->bytes.size() > held + 1000; }));

  auto watcher = std::make_shared<FakeViewer>();
  ASSERT_TRUE(session->watch(watcher));
  watcher->behind = Viewer::kMaxBacklog + 1;
  ASSERT_TRUE(runUntil([&] { return watcher->closed; }));
  std::size_t seen = student->bytes.size();
  EXPECT_TRUE(runUntil([&] { return student->bytes.size() > seen + 1000; })) << "a slow live view held the program";
}

// A browser that went is not there to fall behind: the program runs on.
TEST_F(SessionTest, NoBrowserHoldsNothing) {
  start("while :; do echo line; done");
  auto student = attach();
  student->behind = Viewer::kMaxBacklog + 1;
  ASSERT_TRUE(runUntil([&] { return session->relayState() == PtyRelay::ReadState::Paused; }));
  session->studentGone(*student);
  EXPECT_TRUE(runUntil([&] { return session->relayState() != PtyRelay::ReadState::Paused; }));
}

// A program drawing all the time is read once a pacing tick (here an hour:
// only a key can end the wait); the key's answer goes at once, and then the
// pacing holds again.
TEST_F(SessionTest, AKeyEndsThePacingWait) {
  start("while :; do printf .; sleep 0.002; done", 1h);
  auto student = attach();
  ASSERT_TRUE(runUntil([&] { return session->relayState() == PtyRelay::ReadState::Paced; }));
  std::size_t held = student->bytes.size();
  let(100ms);
  EXPECT_EQ(student->bytes.size(), held);
  session->input("K", *student);  // the terminal echoes it
  ASSERT_TRUE(runUntil([&] { return student->bytes.find('K') != std::string::npos; }, 2s));
  ASSERT_TRUE(runUntil([&] { return session->relayState() == PtyRelay::ReadState::Paced; }));
  held = student->bytes.size();
  let(100ms);
  EXPECT_EQ(student->bytes.size(), held);
}

// A paced program is read at the ticks; once it has gone quiet for a few
// empty ticks its terminal is watched again, so that what it draws next (the
// 'Z' after the key) goes at once rather than at a tick.
TEST_F(SessionTest, APacedProgramIsReadAtTicksAndWatchedAgainWhenQuiet) {
  start("i=0; while [ $i -lt 200 ]; do printf .; sleep 0.002; i=$((i+1)); done; read x; printf Z", 20ms);
  auto student = attach();
  ASSERT_TRUE(runUntil([&] { return session->relayState() == PtyRelay::ReadState::Paced; }));
  // Its dots stop; the relay ends up watching, never having blocked.
  ASSERT_TRUE(runUntil([&] { return session->relayState() == PtyRelay::ReadState::Reading; }, 10s));
  EXPECT_EQ(student->bytes.find('Z'), std::string::npos);
  EXPECT_EQ(std::count(student->bytes.begin(), student->bytes.end(), '.'), 200) << "dots lost between ticks";
  session->input("\r", *student);
  EXPECT_TRUE(runUntil([&] { return student->bytes.find('Z') != std::string::npos; }, 5s));
}

// Every program due is read in the one tick's sweep, once.
TEST(PaceTick, OneSweepForAllDue) {
  struct Counter : Paced {
    int calls = 0;
    void paceDue() override { ++calls; }
  };
  boost::asio::io_context io;
  PaceTick tick(io, 10ms);
  std::vector<std::shared_ptr<Counter>> due;
  for (int i = 0; i < 50; ++i) {
    due.push_back(std::make_shared<Counter>());
    tick.wait(due.back());
  }
  auto gone = std::make_shared<Counter>();
  tick.wait(gone);
  gone.reset();  // a session ended meanwhile is skipped
  io.run_for(200ms);
  for (auto& c : due) EXPECT_EQ(c->calls, 1);
  EXPECT_EQ(tick.waiting(), 0u);
}

// The keys on their way: in order, those typed during a write together,
// and nothing beyond the cap (a program that reads nothing is not flooded).
TEST(InputQueue, KeepsOrderAndDropsOverTheCap) {
  InputQueue q;
  EXPECT_TRUE(q.push("a"));   // being written
  EXPECT_TRUE(q.push("b"));
  EXPECT_TRUE(q.push("c"));   // joins "b"
  EXPECT_EQ(q.front(), "a");
  q.pop();
  EXPECT_EQ(q.front(), "bc");
  EXPECT_FALSE(q.push(std::string(InputQueue::kMaxQueued, 'x')));
  EXPECT_EQ(q.queued(), 2u);
  EXPECT_TRUE(q.push(std::string(InputQueue::kMaxQueued - 2, 'y')));
  EXPECT_FALSE(q.push("z"));
  q.pop();
  q.pop();
  EXPECT_TRUE(q.empty());
  EXPECT_EQ(q.queued(), 0u);
}

}  // namespace
}  // namespace classroom
