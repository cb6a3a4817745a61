// The title screen and the main menu of the game.
#include "aviorn/flow/start_up.h"

#include <array>
#include <string>

#include "aviorn/flow/real_time_loop.h"
#include "aviorn/screens/dialogs.h"
#include "aviorn/screens/keys.h"
#include "aviorn/sim/random.h"
#include "aviorn/sim/sim_state.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/frame.h"

namespace aviorn {

namespace {

using namespace con::box;

using TitleRows = std::array<std::string, 24>;

// Two boxes side by side from `top` to `bottom`: columns 1-37 and 38-78.
void drawBoxPair(TitleRows& rows, int top, int bottom) {
  // Each edge row adds up to 80 characters: a box of 37, a box of 41 and two blanks. Whole rows
  // are replaced here, so the boxes have to be drawn before any text is put inside them.
  rows[top - 1] = kTopLeft + std::string(35, kAcross) + kTopRight + kTopLeft +
                  std::string(39, kAcross) + kTopRight + "  ";
  rows[bottom - 1] = kBottomLeft + std::string(35, kAcross) + kBottomRight + kBottomLeft +
                     std::string(39, kAcross) + kBottomRight + "  ";
  // The sides go at indices 0, 36, 37 and 77, which are columns 1, 37, 38 and 78. The rows must
  // already have their full length, which titleRows gives them first.
  for (int r = top + 1; r < bottom; ++r) {
    std::string& row = rows[r - 1];
    row[0] = row[36] = row[37] = row[77] = kDown;
  }
}

// Row and column count from 1. As many characters are overwritten as the text holds, so the row
// keeps its 80 characters while the text ends by column 80; a longer text would make the row grow.
void put(TitleRows& rows, int row, int col, const std::string& text) {
  rows[row - 1].replace(col - 1, text.size(), text);
}

void putRun(TitleRows& rows, int row, int col, int count, char c) { put(rows, row, col, std::string(count, c)); }

TitleRows titleRows() {
  TitleRows rows;
  rows.fill(std::string(80, ' '));
  drawBoxPair(rows, 1, 11);
  drawBoxPair(rows, 12, 23);
  put(rows, 3, 7, "AVIORN");
  put(rows, 6, 6, "AVIORN COMPANY");
  put(rows, 8, 6, "simulator");
  put(rows, 10, 6, "version 1.0");
  put(rows, 4, 51, "A real time");
  put(rows, 6, 52, "simulator");
  put(rows, 20, 8, "August  1990");
  put(rows, 22, 4, "Press any key to start");
  // The aircraft in the lower right box.
  putRun(rows, 15, 52, 12, kLowerHalf);
  // Row 16 is made of runs that meet without a gap: 43-46, 47-51, 52, 53-62, 63 and 64-73.
  // Changing one start or count means adjusting its neighbours.
  putRun(rows, 16, 43, 4, kLeftAngle);
  putRun(rows, 16, 47, 5, kRightAngle);
  putRun(rows, 16, 52, 1, kUpperHalf);
  putRun(rows, 16, 53, 10, kRightAngle);
  putRun(rows, 16, 63, 1, kUpperHalf);
  putRun(rows, 16, 64, 10, kRightAngle);
  for (int r = 17; r <= 22; ++r) putRun(rows, r, 52, 1, kUpperHalf);
  // Row 19 is left out because the run of 11 from column 53 covers column 56 there.
  for (int r : {17, 18, 20, 21, 22}) putRun(rows, r, 56, 1, kLeftAngle);
  putRun(rows, 17, 63, 1, kUpperHalf);
  putRun(rows, 18, 63, 1, kLowerHalf);
  putRun(rows, 19, 53, 11, kLowerHalf);
  return rows;
}

void drawMenu() {
  con::setPosition(10, 1);
  con::textColor(con::kYellow);
  con::write("\n" + std::string(77, '-') + "\n");
  con::write("  \n");
  con::write(std::string(78, '-') + "\n");
  con::write("                                  Main menu\n");
  con::write(" \n");
  con::write("                   1. Review Flights            2. Set speed          \n");
  con::write("                   3. Instructions              4. Quit            \n");
  con::write(std::string(57, ' ') + std::string(68, ' ') + "\n" + std::string(45, ' ') + "\n");
  con::textColor(con::kWhite);
}

[[noreturn]] void startSimulation() {
  con::setPosition(17, 5);
  con::write(" Please wait ");
  runSimulation();  // never returns
}

}  // namespace

void showTitle() {
  con::setManner(con::Manner::Immediate);
  con::setWindow(1, 25);
  con::textBackground(con::kBlue);
  con::clearScreen();
  con::textColor(con::kYellow);
  for (const std::string& row : titleRows()) con::write(row);
  con::textColor(con::kWhite);
  // The value of this key does not last, since mainMenu resets the whole state.
  sim().answerKey = lowerKey(con::readKey());
  mainMenu();  // never returns
}

void mainMenu() {
  con::clearScreen();
  SimState& s = sim();
  // The reset has to come before the set-up below, which works on the same state. It stands
  // outside the loop, so what option 2 changes in the state is still there when the simulation
  // starts.
  s = SimState{};
  initialiseRoutes(s);
  seedRandom(s, static_cast<std::uint32_t>(con::timeOfDay().hundredths));
  s.inService.fill(1);
  for (;;) {
    drawMenu();
    s.commandKey = lowerKey(con::readKey());
    con::clearScreen();
    switch (s.commandKey) {
      case '1':
        startSimulation();  // never returns
      case '2':
        changeSpeed();
        con::clearScreen();
        break;
      case '3':
        showHelpScreens();
        // The help screens leave their closing key in commandKey. Setting it to '1' makes the
        // first redrawPass choose page 1 whatever key closed the help.
        s.commandKey = '1';
        startSimulation();  // never returns
      case '4':
        con::endProgram(1);  // never returns
      default:
        s.commandKey = '1';
        startSimulation();  // never returns
    }
  }
}

}  // namespace aviorn
