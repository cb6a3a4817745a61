// What the screen tests of the analysis share: a scripted console running the
// whole program from start-up (or one procedure on a prepared state), the key
// scripts that lead to each stage, and the screens they should show.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/scripted.h"
#include "kaldr2/kaldr2.h"

namespace kaldr2_test {

// Golden screens drawn from the screen descriptions (UTF-8, whole rows).
extern const std::vector<std::string> kTitleScreen;   // rows 1 to 23
extern const std::vector<std::string> kOptionsMenu;   // rows 1 to 24, pointer on option 1
extern const std::vector<std::string> kWorkScreen;    // rows 1 to 24, empty

// Writes `utf8` into row r from column c of a golden screen (rows from 1).
void overlay(std::vector<std::string>& rows, int r, int c, const std::string& utf8);

// Key scripts.
con::Script& up(con::Script& s);
con::Script& down(con::Script& s);
con::Script& left(con::Script& s);
con::Script& right(con::Script& s);
con::Script& enter(con::Script& s);
con::Script& escape(con::Script& s);
// From the title screen to the first attribute step: any key, option 1, the
// four names, "n".
con::Script toAttributes(const std::vector<std::string>& names = {"Material", "Shape", "Size", "Users"});
// One attribute step: at the question (unless `first`), ENTER (fresh words)
// or ESCAPE (keep them), then the own entry `typed`.
con::Script& ownAttribute(con::Script& s, const std::string& typed, bool first = false, bool keepWords = false);
// One attribute step taking the word under the pointer after `downs` Down keys.
con::Script& pickedAttribute(con::Script& s, int downs, bool first = false);

// The seed the program draws from the fixed clock of the scripted console.
std::uint32_t startSeed();

class Kaldr2Test : public ::testing::Test {
 protected:
  // The whole program from start-up.
  con::Outcome runProgram(const con::Script& keys);
  // One procedure on the analysis as the test left it (see prepare), on a
  // fresh screen in colour 15 on 1, the generator seeded with startSeed().
  // A restart at the end of the analysis returns and sets `restarted`.
  con::Outcome call(const std::function<void()>& body, const con::Script& keys = {});
  bool restarted = false;
  // The analysis set up as attribute entry leaves it: the names and lists
  // (missing slots "no more").
  void prepare(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& lists);

  con::Screen& screen() { return console_->screen(); }
  int beeps() const { return console_->beeps(); }
  std::string row(int r) const;  // screen row r as UTF-8 with trailing blanks dropped
  std::string at(int r, int c, int n) const;  // n characters from (r, c), UTF-8

 private:
  void freshConsole(const con::Script& keys);
  std::unique_ptr<con::ScriptedConsole> console_;
};

}  // namespace kaldr2_test
