// The terminal backend on a pseudo-terminal: what it sends when a frame has
// nothing new, what a flush sends at once, and keys typed at the other end.
#include "console/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/internal.h"

namespace {

class TerminalOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TERM", "xterm-256color", 1);
    std::setlocale(LC_ALL, "C.UTF-8");
    winsize ws{25, 80, 0, 0};
    int slave = -1;
    ASSERT_EQ(::openpty(&master_, &slave, nullptr, nullptr, &ws), 0);
    in_ = fdopen(slave, "r");
    out_ = fdopen(::dup(slave), "w");
    term_ = std::make_unique<con::TerminalBackend>(in_, out_);
    term_->start();
    ASSERT_TRUE(term_->started());
    auto& st = con::detail::state();
    st.screen = con::Screen{};
    st.pending.clear();
    st.backend = term_.get();
    drain();
  }
  void TearDown() override {
    term_->stop();
    con::detail::state().backend = nullptr;
    term_.reset();
    std::fclose(in_);
    std::fclose(out_);
    ::close(master_);
  }
  // What the backend sent, once it has been quiet for a while.
  std::string drain() {
    std::string got;
    char buf[4096];
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) break;
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  void type(const std::string& bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  std::vector<int> keys(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(con::readKey());
    return out;
  }

  int master_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  std::unique_ptr<con::TerminalBackend> term_;
};

TEST_F(TerminalOnPty, AFrameWithNothingNewSendsNothing) {
  con::writeAt(3, 5, "AVIORN");
  con::flush();
  EXPECT_NE(drain().find("AVIORN"), std::string::npos);
  con::flush();
  EXPECT_EQ(drain(), "");
  con::screen().cell(3, 5) = con::screen().cell(3, 5);  // written again, unchanged
  con::flush();
  EXPECT_EQ(drain(), "");
}

TEST_F(TerminalOnPty, AFrameHeldAfterANoticeGoesOutWhileTheProgramWaits) {
  con::writeAt(1, 64, " WAIT         ");
  con::flush();
  // The next change comes at once, as the loop's next tick makes it: the
  // notice keeps its frame, and the change must still reach the terminal
  // while the program waits for a key, with no key typed.
  con::writeAt(1, 64, "         2");
  std::string seen;
  std::thread typist([&] {
    for (int i = 0; i < 100 && seen.find('2') == std::string::npos; ++i) seen += drain();
    type("x");  // lets the wait end either way
  });
  EXPECT_EQ(con::readKey(), 'x');
  typist.join();
  EXPECT_NE(seen.find("WAIT"), std::string::npos);
  EXPECT_NE(seen.find('2', seen.find("WAIT")), std::string::npos);
}

TEST_F(TerminalOnPty, AScreenThatWaitsForAKeyGoesOutBeforeAKeyTypedAheadAnswersIt) {
  // A notice flushed, then at once the screen of a "press any key" (the
  // firing after the day's WAIT), whose key was typed long before: the
  // screen reaches the terminal before the key is taken.
  con::writeAt(1, 64, " WAIT         ");
  con::flush();
  type("x");
  pollfd p{fileno(in_), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);  // the key is there to be read
  con::writeAt(10, 1, "You have been fired because of the heavy losses.");
  EXPECT_EQ(con::readKey(), 'x');
  EXPECT_NE(drain().find("You have been fired"), std::string::npos);
}

TEST_F(TerminalOnPty, KeysTypedAtTheTerminal) {
  // Ctrl-S and Ctrl-Q are keys (no flow control); both forms of a cursor
  // key; text; a character without a code; F12; a focus report dropped.
  type("a\x13\x11\x1b[A\x1bOB\xc3\xa9\xe2\x82\xac\x1b[24~\x1b[Iz");
  EXPECT_EQ(keys(13), (std::vector<int>{'a', 19, 17, 0, con::kScanUp, 0, con::kScanDown, 0x82, 0, con::kScanNoCode, 0,
                                        con::kScanF12, 'z'}));
  // ESCAPE alone: known when no byte follows in time.
  type("\x1b");
  EXPECT_EQ(con::readKey(), con::kEscape);
  EXPECT_FALSE(con::keyPressed());
}

}  // namespace
