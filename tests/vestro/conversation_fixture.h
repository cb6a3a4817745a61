// What the tests of the conversation share: a fresh folder of their own as
// the current directory (the idea log lands there), the stand-in `menu` and
// `review` on PATH, a fresh state record, a transcript of everything said
// and heard, and seeds for the random generator.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/scripted.h"
#include "vestro/vestro.h"

namespace vestro_test {

// The first seed below 8640000 (one day in hundredths of a second, so every
// seed can also be set through the clock) for which `draws` holds.
std::uint32_t seedWhere(const std::function<bool(con::Rnd24&)>& draws);
// The time of day from which the conversation seeds its generator with `seed`.
con::ClockTime clockFor(std::uint32_t seed);
// A record of the idea log, 70 bytes.
std::string record(const std::string& text);

class ConversationTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The whole program from start-up, with the generator seeded by `seed`.
  con::Outcome converse(const con::Script& keys, std::uint32_t seed = 0);
  // The reply loop alone, on the state as the test left it (in the
  // conversation area, as after start-up).
  con::Outcome loop(const con::Script& keys);
  // One procedure on the state as the test left it, its generator seeded.
  con::Outcome call(const std::function<void()>& body, std::uint32_t seed = 0, const con::Script& keys = {});

  std::string logBytes() const;               // the idea log as it is on disk
  std::vector<std::string> logRecords() const;  // its records, trailing blanks dropped
  bool logExists() const;
  con::Screen& screen() { return console_->screen(); }

  std::string said;  // the transcript
  std::string dir;   // the current directory of the test

 private:
  void freshConsole(const con::Script& keys);
  std::unique_ptr<con::ScriptedConsole> console_;
  std::string oldDir_, oldPath_;
};

}  // namespace vestro_test
