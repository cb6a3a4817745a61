// The text console that all programs of the suite draw on and read from.
//
// The screen model below is the truth of what the user sees: programs write
// into it and never talk to the terminal themselves. A backend (the ncurses
// terminal, or the scripted one of the tests) shows the model and delivers
// keys. All text is code page 437 bytes; use fromUtf8() to write a literal
// such as "£" or a box character readably in source code.
//
// Ending the process, handing over to another program and fatal errors are
// reported by throwing the types at the bottom of this header; the runner
// (runTerminal in a program's main, ScriptedConsole in tests) catches them,
// restores the terminal and does the real thing. Program code never catches
// them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace con {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// ---- key codes --------------------------------------------------------------
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
// Scan codes, delivered after a 0.
inline constexpr int kScanUp = 72;
inline constexpr int kScanDown = 80;
inline constexpr int kScanLeft = 75;
inline constexpr int kScanRight = 77;
inline constexpr int kScanHome = 71;
inline constexpr int kScanEnd = 79;
inline constexpr int kScanPgUp = 73;
inline constexpr int kScanPgDn = 81;
inline constexpr int kScanIns = 82;
inline constexpr int kScanDel = 83;
inline constexpr int kScanF1 = 59;  // F1..F10 are 59..68
inline constexpr int kScanF11 = 133;
inline constexpr int kScanF12 = 134;
inline constexpr int kScanShiftTab = 15;
// Ctrl-@ (Ctrl-Space), the key of character code 0, comes as 0, then 3.
inline constexpr int kScanCtrlAt = 3;
// A typed character that code page 437 cannot show: a key like any other
// where any key will do, refused with the bell where text is typed.
inline constexpr int kScanNoCode = 0xFF;

// ---- screen model -------------------------------------------------------------
struct Cell {
  std::uint8_t ch = ' ';   // code page 437
  std::uint8_t fg = 7;     // text colour 0-15 (PC palette)
  bool blink = false;
  std::uint8_t bg = 0;     // background 0-7
  bool operator==(const Cell&) const = default;
};

// How write() places text (see write()).
enum class Manner {
  Immediate,  // aviorn: a character written into column 80 moves the cursor to the next row at once
  Deferred,   // idea tools: texts that do not fit start on the next row; numbers with sign place and blank
};

class Screen {
 public:
  Screen();
  const Cell& cell(int row, int col) const;  // 1-based
  Cell& cell(int row, int col);
  std::string rowText(int row) const;        // the row as UTF-8, all 80 columns
  std::string rowFg(int row) const;          // 80 hex digits, text colour of each cell
  std::string rowBg(int row) const;          // 80 digits 0-7
  std::string rowBlink(int row) const;       // '*' blinking, '.' not
  std::vector<std::string> lines() const;    // 25 rowText()s
  std::string dump() const;                  // lines() joined with '\n'

  // State in force (readable for tests).
  int cursorRow = 1, cursorCol = 1;
  bool pendingWrap = false;  // Deferred manner: a text ended at column 80
  int fg = 7;
  bool blink = false;
  int bg = 0;
  int windowTop = 1, windowBottom = kRows;
  Manner manner = Manner::Immediate;
  long scrollCount = 0;      // line breaks that scrolled the window, ever
  bool cursorVisible = false;  // shown while a line is being typed

  const std::vector<Cell>& cells() const { return cells_; }  // row by row, 80 to a row

 private:
  std::vector<Cell> cells_;
};

Screen& screen();  // the screen of the running program

// ---- drawing (on screen()) ----------------------------------------------------
void setManner(Manner m);
void textColor(int c);       // 0-15, plus 16 for blinking (21 = magenta blinking)
void textBackground(int c);  // 0-7
void clearScreen();          // blanks the window in the background colour; cursor to its first row, column 1
void setWindow(int top, int bottom);  // rows; cursor to (top, 1)
void setPosition(int row, int col);   // below 1 counts as 1, beyond the screen as the last
int cursorRow();
int cursorCol();
void write(std::string_view text);        // in the manner in force; '\n' is a line break
void writeAt(int row, int col, std::string_view text);  // setPosition, then write
void writeLine(std::string_view text);    // text, then line end
void lineEnd();
void writeNumber(double v);               // Deferred manner: blank or '-', the number, a blank
std::string numberText(double v);         // the same text without writing it
// kaldr2's start-up hides the soft-key line of row 25. This console never
// draws such a line (row 25 always belongs to the program), so the call does
// nothing; it stays so that kaldr2's start-up reads as designed.
void hideSoftKeys();
void beep();
// Shows the model on the terminal now, whatever the pace of frames; the next
// change then waits a frame, so that a brief notice stays at least that long.
// (The model is also shown before every wait for a key.)
void flush();

// ---- keys -----------------------------------------------------------------------
bool keyPressed();            // a key waits; takes nothing
int readKey();                // waits; no echo; an extended key gives 0, then its scan code
std::string pollKey();        // "" no key, one character, or "\0" + scan code
// Forgets the keys typed but not yet read: after a wait in which the program
// took no keys (a print job), what was typed meanwhile is not replayed.
void dropTypedKeys();
// The pace of aviorn's real-time loop: one tick every 3 ms of the real
// clock, a day of 1000 ticks at speed 1 lasting three seconds. A tick that is
// already due passes at once; otherwise the terminal sleeps until the next
// frame is due or a key comes, whichever is first, and the ticks that fell
// due meanwhile then run one after the other. While the ticks run, their
// frames go out from here, at most 30 a second, each with the count of the
// last tick; a frame that answers a key goes out at once. Input that is not
// yet a whole key (an ESCAPE that may begin a sequence) changes nothing of
// the pace.
void tickPause();

// ---- line entry -------------------------------------------------------------
// Every form echoes at the cursor with backspace editing until ENTER and takes
// at most 199 characters; a key past that rings the bell, once for a burst of
// keys that arrive while more are already waiting (a paste). A Tab is echoed
// as a blank.
// aviorn: the line as typed, a Tab kept as the character (its dialogs look
// for one); afterwards the cursor stands at column 1 of the next row.
std::string readLineWithTabs();
// vestro: the same, taken exactly as typed, a Tab as the blank it showed;
// cursor to the next row.
std::string readLineAsShown();
struct ItemOptions {
  bool question = true;   // write "? " after the prompt
  bool keepRow = false;   // leave the cursor on the entry's row afterwards (kaldr2)
  std::size_t limit = 0;  // the longest line taken, when shorter than the console's 199
  // Unset: a refused entry writes "Redo from start" on a new row and is asked
  // for again there. Set: the refused text is blanked where it was typed, this
  // shows the refusal (wherever it breaks no frame), and the entry is read
  // again at the same place, with the cursor and colours as they were.
  std::function<void()> refusedInPlace = nullptr;
};
// Prompt, "? ", a line, a Tab taken as a blank; blanks at both ends dropped,
// and the quotes around an item that is one quoted text; text after a comma
// outside double quotes refuses the entry.
std::string readItem(std::string_view prompt = "", ItemOptions opt = {});
// As readItem; text that is not a number is refused too; empty gives 0.
double readNumberItem(std::string_view prompt = "", ItemOptions opt = {});

// ---- time and random values -----------------------------------------------------
struct ClockTime {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};
ClockTime timeOfDay();  // the real-time clock (fixed in tests)

// The 24-bit generator of the idea tools: x <- (x * 214013 + 2531011) mod 2^24.
class Rnd24 {
 public:
  void seed(std::uint32_t s) { x_ = s & 0xFFFFFFu; }
  double next();              // x / 2^24, in [0, 1)
  int whole(int n);           // whole part of next() * n, plus 1: 1..n
  std::uint32_t state() const { return x_; }
 private:
  std::uint32_t x_ = 0;
};

// ---- files ----------------------------------------------------------------------------
// A file of fixed-length records, opened for random access, created if missing,
// keeping what it holds. A link or anything but a plain file under the name is
// refused, and what a link points at is never touched. Any failure ends the
// run with fatalError naming the reason and the file.
class RecordFile {
 public:
  RecordFile(std::string path, int recordLength);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  // Record n (from 1): the text filled with blanks or cut to the length. A
  // write that fails (a full disk) first cuts the file back to its length
  // before the write, so no torn record is left.
  void write(int n, std::string_view text);
  void truncate(int records);  // keep only the first `records` records
  void close();                // flushes to disk (fsync) and closes
 private:
  std::string path_;
  int length_;
  int fd_ = -1;
  bool created_ = false;  // made by this open: its folder is synced on close
};
void deleteFile(const std::string& path);  // a missing file is not an error

// ---- printer ----------------------------------------------------------------------
// The system's default printer through `lp`, found on the absolute entries of
// PATH only: the lines go as one job on lp's standard input (converted to
// UTF-8); no shell is involved and lp gets no descriptor but its own three.
// The screen is shown as it stands before lp starts, so that a notice drawn
// before the call is seen while the job goes. A job that has not ended
// within the time limit (a printer command that hangs or reads slowly) is
// stopped, lp and what it started, and reported as a failure.
struct PrintResult {
  bool ok = true;
  std::string error;  // what went wrong, for the user, in code page 437
};
PrintResult printLines(const std::vector<std::string>& lines);
inline constexpr std::chrono::milliseconds kPrintTimeLimit{10'000};
void setPrintTimeLimit(std::chrono::milliseconds limit);  // for tests; kPrintTimeLimit until then

// ---- ending, hand-over, fatal errors ---------------------------------------------
[[noreturn]] void endProgram(int status);
// Looks the program up in the folder of the running executable, then on PATH
// (never the current directory); missing: fatalError("File not found", name).
[[noreturn]] void handOver(const std::string& program);
[[noreturn]] void fatalError(const std::string& error, const std::string& what = "");
std::optional<std::string> findProgram(const std::string& program);
// The menu's way of starting a program: the program (found as handOver()
// finds it; missing: fatalError("File not found", name)) runs in a child
// process on the terminal while this one waits; the screen is then this
// program's again, to be drawn afresh. Returns the child's exit status, or
// 128 + the signal that ended it. A child that hands over to "menu" comes
// back here (ReturnToMenu) instead of starting a second menu.
int runProgram(const std::string& program);

struct ProgramEnd { int status; };
struct HandOverTo { std::string program; std::string path; };
struct FatalErrorReport { std::string message; };  // "File not found: review"
struct ReturnToMenu {};  // handOver("menu") with the menu waiting: end, status 0

// ---- code page 437 ----------------------------------------------------------------
char32_t cp437ToUnicode(std::uint8_t c);
int unicodeToCp437(char32_t u);               // -1 when it has no code
std::string toUtf8(std::string_view cp437);
std::string fromUtf8(std::string_view utf8);  // characters without a code become '?'
void appendUtf8(std::string& out, char32_t u);  // one character, encoded

// ---- backends -----------------------------------------------------------------
// A key from the backend: 0-255 a character (code page 437), kExtended | scan
// for an extended key.
inline constexpr int kExtended = 0x100;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual void present(const Screen& s, bool beforeWait) = 0;
  // flush(): shown at once, whatever the pace of frames.
  virtual void presentNow(const Screen& s) { present(s, true); }
  virtual std::optional<int> nextKey(bool wait) = 0;
  virtual ClockTime now() = 0;
  virtual void tickPause() = 0;
  virtual void beep() = 0;
  virtual void dropTypedKeys() = 0;  // keys typed ahead and not yet delivered
  // runProgram(): the child runs on the terminal, which is then taken back.
  virtual int runProgram(const std::string& program, const std::string& path) = 0;
};

// Runs a program on the terminal: sets it up, calls body, restores the terminal
// on every way out and does what the program asked (exit, hand-over, fatal
// error). Returns the exit status for main.
int runTerminal(const std::function<void()>& body);

}  // namespace con
