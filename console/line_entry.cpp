// Line entry: the typed keys are echoed at the cursor in the manner in force
// and can be taken back with Backspace; ENTER ends the line.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "console/internal.h"

namespace con {
namespace {

// The longest line of every form of entry: Line, Whole line and the items.
constexpr std::size_t kLongestLine = 199;

// What a Tab is in the typed text. It is echoed as a blank in every form;
// aviorn's Line keeps the character itself, for its dialogs' tab rule.
enum class Tab { Kept, Blank };

struct Typed {
  std::string text;
  std::vector<detail::Placement> cells;  // where each character was echoed
};

// Blanks the cell an echoed character took and puts the cursor there.
void unEcho(const detail::Placement& p) {
  Screen& s = screen();
  int row = p.row - static_cast<int>(s.scrollCount - p.scrolls);
  if (row < s.windowTop) row = s.windowTop;
  s.cell(row, p.col) = Cell{' ', static_cast<std::uint8_t>(s.fg), s.blink, static_cast<std::uint8_t>(s.bg)};
  s.cursorRow = row;
  s.cursorCol = p.col;
  s.pendingWrap = false;
}

Typed editLine(std::size_t limit, Tab tab) {
  Screen& s = screen();
  Typed t;
  // A refused key rings the bell once per burst: keys that arrive while more
  // keys are already waiting, as a paste does, ring it once, keys typed one
  // by one each time.
  bool rang = false;  // for the burst going on
  auto refuse = [&rang] {
    if (!rang) beep();
    rang = keyPressed();  // more keys are waiting: the burst goes on
  };
  s.cursorVisible = true;
  for (;;) {
    int k = readKey();
    if (k == 0) {  // an extended key has no place in a line
      readKey();
      continue;
    }
    if (k == kEnter) break;
    if (k == kBackspace) {
      if (t.text.empty()) continue;
      unEcho(t.cells.back());
      t.cells.pop_back();
      t.text.pop_back();
      continue;
    }
    if (k == kTab && tab == Tab::Blank) k = ' ';
    bool printable = k == kTab || (k >= 32 && k != 127);
    if (!printable) continue;
    if (t.text.size() >= limit) {
      refuse();
      continue;
    }
    rang = false;
    t.text += static_cast<char>(k);
    t.cells.push_back(detail::echoChar(k == kTab ? ' ' : static_cast<unsigned char>(k)));
  }
  s.cursorVisible = false;
  return t;
}

std::string trimBlanks(const std::string& t) {
  std::size_t b = t.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  std::size_t e = t.find_last_not_of(' ');
  return t.substr(b, e - b + 1);
}

bool commaOutsideQuotes(const std::string& t) {
  bool quoted = false;
  for (char c : t) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) return true;
  }
  return false;
}

// The whole item is one quoted text: a quote at each end and none between.
bool oneQuotedText(const std::string& t) {
  return t.size() >= 2 && t.front() == '"' && t.back() == '"' && t.find('"', 1) == t.size() - 1;
}

// The item a typed line gives; nullopt when it must be asked again.
std::optional<std::string> itemOf(const std::string& line) {
  if (commaOutsideQuotes(line)) return std::nullopt;
  std::string item = trimBlanks(line);
  if (oneQuotedText(item)) item = item.substr(1, item.size() - 2);
  return item;
}

void redoFromStart() {
  Screen& s = screen();
  if (s.cursorCol > 1 || s.pendingWrap) lineEnd();
  writeLine("Redo from start");
}

// Takes back a refused entry where it was typed and calls the caller's
// refusal; the cursor and colours are then as they were when typing began.
void refuseInPlace(const Typed& t, const ItemOptions& opt, int row, int col, bool pendingWrap, long scrolls) {
  Screen& s = screen();
  for (auto p = t.cells.rbegin(); p != t.cells.rend(); ++p) unEcho(*p);
  if (s.scrollCount == scrolls) {
    s.cursorRow = row;
    s.cursorCol = col;
    s.pendingWrap = pendingWrap;
  }
  const int fg = s.fg, bg = s.bg;
  const bool blink = s.blink;
  const int r = s.cursorRow, c = s.cursorCol;
  const bool wrap = s.pendingWrap;
  opt.refusedInPlace();
  s.fg = fg;
  s.bg = bg;
  s.blink = blink;
  s.cursorRow = r;
  s.cursorCol = c;
  s.pendingWrap = wrap;
}

// Items until `take` accepts one (a refused item has "Redo from start").
template <typename Take>
std::string itemEntry(std::string_view prompt, const ItemOptions& opt, Take take) {
  const std::size_t limit = opt.limit == 0 ? kLongestLine : std::min(opt.limit, kLongestLine);
  Screen& s = screen();
  for (;;) {
    write(prompt);
    if (opt.question) write("? ");
    for (;;) {
      const int row = s.cursorRow, col = s.cursorCol;
      const bool pendingWrap = s.pendingWrap;
      const long scrolls = s.scrollCount;
      Typed t = editLine(limit, Tab::Blank);
      std::optional<std::string> item = itemOf(t.text);
      if (item && take(*item)) {
        if (!opt.keepRow) lineEnd();
        return *item;
      }
      if (!opt.refusedInPlace) break;
      refuseInPlace(t, opt, row, col, pendingWrap, scrolls);
    }
    if (!opt.keepRow) lineEnd();
    redoFromStart();
  }
}

bool parseNumber(const std::string& t, double& out) {
  if (t.empty()) {
    out = 0;
    return true;
  }
  const char* begin = t.c_str();
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  if (end == begin) return false;
  while (*end == ' ') ++end;
  if (*end != '\0') return false;
  // strtod also takes "inf", "nan" and hexadecimal; a typed number is decimal.
  for (char c : t)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
          c == 'E' || c == ' '))
      return false;
  out = v;
  return true;
}

}  // namespace

std::string readLineWithTabs() {
  std::string line = editLine(kLongestLine, Tab::Kept).text;
  lineEnd();
  return line;
}

std::string readLineAsShown() {
  std::string line = editLine(kLongestLine, Tab::Blank).text;
  lineEnd();
  return line;
}

std::string readItem(std::string_view prompt, ItemOptions opt) {
  return itemEntry(prompt, opt, [](const std::string&) { return true; });
}

double readNumberItem(std::string_view prompt, ItemOptions opt) {
  double v = 0;
  itemEntry(prompt, opt, [&](const std::string& item) { return parseNumber(item, v); });
  return v;
}

}  // namespace con
