// A small program on the terminal backend for the end-to-end tests of the
// console: a box, colours, and every key read shown as its codes.
//   q ends with status 3, l reads a line, f is a fatal error, h hands over to
//   "console_demo" again (looked up as every hand-over is).
#include <string>

#include "console/colours.h"
#include "console/console.h"

int main() {
  return con::runTerminal([] {
    con::setManner(con::Manner::Immediate);
    con::textBackground(con::kBlue);
    con::clearScreen();
    con::textColor(con::kYellow);

    std::string top = "\xC9" + std::string(78, '\xCD') + "\xBB";
    con::setPosition(1, 1);
    con::write(top);
    con::setPosition(2, 3);
    con::textColor(con::kWhite);
    con::write("READY \x9C\xB1\xDB");
    con::textColor(con::kMagenta + con::kBlink);
    con::setPosition(3, 3);
    con::write("BLINK");
    con::textColor(con::kWhite);
    int n = 0;
    for (;;) {
      int k = con::readKey();
      std::string text = "key: " + std::to_string(k);
      if (k == 0) text += " " + std::to_string(con::readKey());
      ++n;
      con::setPosition(5, 3);
      con::write(text + " (" + std::to_string(n) + ")      ");
      if (k == 'q') con::endProgram(3);
      if (k == 'f') con::fatalError("Demo fault", "nothing");
      if (k == 'h') con::handOver("console_demo");
      if (k == 'l') {
        con::setPosition(7, 3);
        con::write("line? ");
        std::string line = con::readLineWithTabs();
        con::setPosition(8, 3);
        con::write("got [" + line + "]");
      }
    }
  });
}
