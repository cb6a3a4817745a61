// Line entry: the typed keys are echoed at the cursor in the manner in force
// and can be taken back with Backspace; ENTER ends the line.
#include <cctype>
#include <cstdlib>
#include <vector>

#include "console/internal.h"

namespace con {
namespace {

constexpr std::size_t kAviornLimit = 199;
constexpr std::size_t kLineLimit = 255;

std::string editLine(std::size_t limit) {
  Screen& s = screen();
  std::string text;
  std::vector<detail::Placement> cells;
  s.cursorVisible = true;
  for (;;) {
    int k = readKey();
    if (k == 0) {  // an extended key has no place in a line
      if (readKey() == kScanNoCode) beep();  // nor a character code page 437 cannot show
      continue;
    }
    if (k == kEnter) break;
    if (k == kBackspace) {
      if (text.empty()) continue;
      detail::Placement p = cells.back();
      cells.pop_back();
      text.pop_back();
      int row = p.row - static_cast<int>(s.scrollCount - p.scrolls);
      if (row < s.windowTop) row = s.windowTop;
      s.cell(row, p.col) = Cell{' ', static_cast<std::uint8_t>(s.fg), s.blink, static_cast<std::uint8_t>(s.bg)};
      s.cursorRow = row;
      s.cursorCol = p.col;
      s.pendingWrap = false;
      continue;
    }
    bool printable = k == kTab || (k >= 32 && k != 127);
    if (!printable) continue;
    if (text.size() >= limit) {
      beep();
      continue;
    }
    text += static_cast<char>(k);
    cells.push_back(detail::echoChar(k == kTab ? ' ' : static_cast<unsigned char>(k)));
  }
  s.cursorVisible = false;
  return text;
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

// One item as the idea tools read it: the prompt, "? ", the line; nullopt
// when it must be asked again ("Redo from start" already written).
std::optional<std::string> oneItem(std::string_view prompt, ItemOptions opt) {
  write(prompt);
  if (opt.question) write("? ");
  std::string line = editLine(kLineLimit);
  if (!opt.keepRow) lineEnd();
  if (commaOutsideQuotes(line)) return std::nullopt;
  std::string item = trimBlanks(line);
  if (item.size() >= 2 && item.front() == '"' && item.back() == '"') item = item.substr(1, item.size() - 2);
  return item;
}

void redoFromStart() {
  Screen& s = screen();
  if (s.cursorCol > 1 || s.pendingWrap) lineEnd();
  writeLine("Redo from start");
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

std::string readLine() {
  std::string line = editLine(kAviornLimit);
  lineEnd();
  return line;
}

std::string readWholeLine() {
  std::string line = editLine(kLineLimit);
  lineEnd();
  return line;
}

std::string readItem(std::string_view prompt, ItemOptions opt) {
  for (;;) {
    if (auto item = oneItem(prompt, opt)) return *item;
    redoFromStart();
  }
}

double readNumberItem(std::string_view prompt, ItemOptions opt) {
  for (;;) {
    double v = 0;
    if (auto item = oneItem(prompt, opt); item && parseNumber(*item, v)) return v;
    redoFromStart();
  }
}

}  // namespace con
