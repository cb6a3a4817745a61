#include "conversation_fixture.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/colours.h"
#include "vestro/output.h"

namespace vestro_test {

std::uint32_t seedWhere(const std::function<bool(con::Rnd24&)>& draws) {
  for (std::uint32_t s = 0; s < 8'640'000; ++s) {
    // Each seed gets a fresh generator, so `draws` sees the numbers from the first one on and must
    // draw them in the order and kind the tested code does.
    con::Rnd24 r;
    r.seed(s);
    if (draws(r)) return s;
  }
  ADD_FAILURE() << "no seed gives these draws";
  return 0;
}

con::ClockTime clockFor(std::uint32_t seed) {
  con::ClockTime t;
  // Seed 1234567 becomes 3:25:45 and 67 hundredths: 3 x 360000 + 25 x 6000 + 45 x 100 + 67.
  t.hundredths = static_cast<int>(seed % 100);
  t.second = static_cast<int>(seed / 100 % 60);
  t.minute = static_cast<int>(seed / 6000 % 60);
  t.hour = static_cast<int>(seed / 360000);
  return t;
}

std::string record(const std::string& text) {
  std::string r = text.substr(0, 70);
  r.resize(70, ' ');
  return r;
}

void ConversationTest::SetUp() {
  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  oldDir_ = cwd;
  std::string tmpl = (std::filesystem::temp_directory_path() / "vestro-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  // mkdtemp has replaced the X's in tmpl by now, so this is the real name.
  dir = tmpl;
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  const char* path = std::getenv("PATH");
  oldPath_ = path ? path : "";
  ::setenv("PATH", (std::string(VESTRO_STAND_INS) + ":" + oldPath_).c_str(), 1);
  vestro::resetConversation();
  vestro::keepTranscript(&said);
}

void ConversationTest::TearDown() {
  // The transcript points into this object, which is about to go.
  vestro::keepTranscript(nullptr);
  console_.reset();
  ::setenv("PATH", oldPath_.c_str(), 1);
  // Leaves the folder before it is removed.
  EXPECT_EQ(::chdir(oldDir_.c_str()), 0);
  std::filesystem::remove_all(dir);
}

void ConversationTest::freshConsole(const con::Script& keys) {
  console_.reset();
  console_ = std::make_unique<con::ScriptedConsole>(keys);
}

con::Outcome ConversationTest::converse(const con::Script& keys, std::uint32_t seed) {
  freshConsole(keys);
  // The clock must be set before the run, as start-up takes the seed from it.
  console_->setClock(clockFor(seed));
  return console_->run([] { vestro::startConversation(); });
}

con::Outcome ConversationTest::loop(const con::Script& keys) {
  // Hands the generator's present state over as the seed, because call() seeds again and would
  // otherwise discard what the test chose.
  return call([] { vestro::replyLoop(); }, vestro::conversation().random.state(), keys);
}

con::Outcome ConversationTest::call(const std::function<void()>& body, std::uint32_t seed, const con::Script& keys) {
  freshConsole(keys);
  vestro::conversation().random.seed(seed);
  return console_->run([&] {
    con::setManner(con::Manner::Deferred);
    con::textColor(con::kWhite);
    con::textBackground(con::kBlue);
    con::setWindow(5, 10);
    body();
  });
}

std::string ConversationTest::logBytes() const {
  std::ifstream in(dir + "/idea", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> ConversationTest::logRecords() const {
  std::string bytes = logBytes();
  std::vector<std::string> out;
  for (std::size_t at = 0; at < bytes.size(); at += 70) {
    std::string r = bytes.substr(at, 70);
    // For a record of blanks the search gives npos, and npos + 1 is 0, so the whole text is
    // erased.
    r.erase(r.find_last_not_of(' ') + 1);
    out.push_back(r);
  }
  return out;
}

bool ConversationTest::logExists() const { return std::filesystem::exists(dir + "/idea"); }

}  // namespace vestro_test
