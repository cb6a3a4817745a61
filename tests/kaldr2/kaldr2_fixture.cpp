/*
 * Supplies the expected screens, the key scripts and the console runs that the screen tests are
 * built from. A script is only a list of keys; runProgram() plays it through the whole program,
 * while call() runs one procedure on the analysis that prepare() has filled. Both replace the
 * console first, and screen(), row(), at() and beeps() read the latest one, so a test must run
 * something before it looks at the screen. The analysis itself is reached through
 * kaldr2::analysis() and does not belong to the console, so it can be read after a run and set up
 * before one.
 */
#include "kaldr2_fixture.h"

#include "console/colours.h"
#include "tests/support/screen_text.h"

namespace kaldr2_test {

const std::vector<std::string> kTitleScreen = {
    "╔═══════════════════════════════════╗╔═══════════════════════════════════════╗  ",
    "║                                   ║║                                       ║  ",
    "║    version 1.2                    ║║                                       ║  ",
    "║                                   ║║                                       ║  ",
    "║                                   ║║                                       ║  ",
    "║    KALDRO   is a creative         ║║      Kaldro   is an analytical        ║  ",
    "║                                   ║║                                       ║  ",
    "║    problem solving program        ║║          Tool                         ║  ",
    "║                                   ║║                                       ║  ",
    "║                                   ║║                                       ║  ",
    "╚═══════════════════════════════════╝╚═══════════════════════════════════════╝  ",
    "╔═══════════════════════════════════╗╔═══════════════════════════════════════╗  ",
    "║                                   ║║                                       ║  ",
    "║                                   ║║                                       ║  ",
    "║                                   ║║             ▄▄▄▄▄▄▄▄▄▄▄▄              ║  ",
    "║                                   ║║    ««««»»»»»▀»»»»»»»»»»▀»»»»»»»»»»    ║  ",
    "║                                   ║║             ▀   «      ▀              ║  ",
    "║                                   ║║             ▀   «      ▄              ║  ",
    "║                                   ║║             ▀▄▄▄▄▄▄▄▄▄▄▄              ║  ",
    "║        1989                       ║║             ▀   «                     ║  ",
    "║                                   ║║             ▀   «                     ║  ",
    "║  Press any key to start           ║║             ▀   «                     ║  ",
    "╚═══════════════════════════════════╝╚═══════════════════════════════════════╝  ",
};
// The pointer "=>" already stands at option 1, which is why the scripts need a single ENTER to
// start the analysis.
const std::vector<std::string> kOptionsMenu = {
    "╔═════════════════════════════════════════════════════════════════════════════╗",
    "║     ∞ΦΣΓΣΦ∞ΦΣΓΣΦ∞ΦΣΓΣΦ∞ΦΣΓΣΦ∞ΦΣΓΣΦ∞ΦΣΓΣΦ∞ΦΦΣΓΣΦ∞ΦΣΓΣΦΦ∞∞ΦΣΓ∞ΦΣΓ∞ΦΣΓ∞Σ       ║",
    "║                                                                             ║",
    "║                                                                             ║",
    "║                       Version       1.2                                     ║",
    "║                                                                             ║",
    "║                                                                             ║",
    "║                                                                             ║",
    "║                                                                             ║",
    "║    *********************************************************************    ║",
    "║                                                                             ║",
    "║                                                                             ║",
    "║                            K A L D R O                                      ║",
    "║                                                                             ║",
    "║                                                                             ║",
    "║       ********************** OPTIONS *********************                  ║",
    "║                                                                             ║",
    "║    =>1. Generate New Insights                                               ║",
    "║      2. Help / Overview                                                     ║",
    "║      3. Terminate                                                           ║",
    "║                                                                             ║",
    "║                                                                             ║",
    "║      Use arrow keys to select and press ENTER                               ║",
    "╚═════════════════════════════════════════════════════════════════════════════╝",
};
// Row 7 holds the names and row 9 the attributes, in cells that start at columns 3, 20, 37 and 54;
// row 12 takes the hints, and the box from row 14 down takes prompts and words. Tests copy this
// screen and overlay what a stage adds.
const std::vector<std::string> kWorkScreen = {
    "╔════════════════════════════════════════════════════════════════════════════╗  ",
    "║    Morphological   Analysis       -   version 1.1                          ║  ",
    "╚════════════════════════════════════════════════════════════════════════════╝  ",
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒  ",
    "▒▒   Dimension   ▒▒   Dimension   ▒▒   Dimension   ▒▒   Dimension    ▒▒▒▒▒▒▒▒▒  ",
    "▒▒▒▒▒▒▒▒▒1▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒2▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒3▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒4▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒  ",
    "▒▒               ▒▒               ▒▒               ▒▒                ▒▒▒▒▒▒▒▒▒  ",
    "▒▒---------------▒▒---------------▒▒---------------▒▒----------------▒▒▒▒▒▒▒▒▒  ",
    "▒▒               ▒▒               ▒▒               ▒▒                ▒▒▒▒▒▒▒▒▒  ",
    "▒▒---------------▒▒---------------▒▒---------------▒▒----------------▒▒▒▒▒▒▒▒▒  ",
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒  ",
    "▒▒                                                                           ▒  ",
    "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒  ",
    "╔════════════════════════════════════════════════════════════════════════════╗  ",
    "║                      Other  Messages and Random words                      ║  ",
    "║                                                                            ║  ",
    "║                                                                            ║  ",
    "║                                                                            ║  ",
    "║                                                                            ║  ",
    "║                                                                            ║  ",
    "║                                                                            ║  ",
    "║                                                                            ║  ",
    "║                                                                            ║  ",
    "╚════════════════════════════════════════════════════════════════════════════╝  ",
};

// Missing rows are added empty until row r exists, so a frame can be built from an empty vector.
// Rows and columns count from 1, and a 0 would index before the start.
void overlay(std::vector<std::string>& rows, int r, int c, const std::string& utf8) {
  while (static_cast<int>(rows.size()) < r) rows.emplace_back();
  // A box character takes three bytes in UTF-8 but one cell on the screen. In the console's own
  // character set a byte is a cell, so column c is index c - 1.
  std::string bytes = con::fromUtf8(rows[static_cast<std::size_t>(r - 1)]);
  std::string text = con::fromUtf8(utf8);
  // A short row is padded with blanks just far enough for the text: 49 cells from column 1 of an
  // empty row make it 49 long. A longer row keeps its length.
  if (bytes.size() < static_cast<std::size_t>(c - 1) + text.size()) bytes.resize(static_cast<std::size_t>(c - 1) + text.size(), ' ');
  // As many cells are taken out as are put in, so whatever stands right of the text keeps its
  // column.
  bytes.replace(static_cast<std::size_t>(c - 1), text.size(), text);
  rows[static_cast<std::size_t>(r - 1)] = con::toUtf8(bytes);
}

// Each helper changes the script it is given and returns the same one, so calls can be chained.
con::Script& up(con::Script& s) { return s.ext(con::kScanUp); }
con::Script& down(con::Script& s) { return s.ext(con::kScanDown); }
con::Script& left(con::Script& s) { return s.ext(con::kScanLeft); }
con::Script& right(con::Script& s) { return s.ext(con::kScanRight); }
con::Script& enter(con::Script& s) { return s.key(con::kEnter); }
con::Script& escape(con::Script& s) { return s.key(con::kEscape); }

// The program asks for four names. With only three, the closing 'n' would be typed into the fourth
// name instead of answering the question.
con::Script toAttributes(const std::vector<std::string>& names) {
  con::Script s;
  s.key(' ').key(con::kEnter);
  for (const auto& n : names) s.line(n);
  // This stays the last step, because toNumber() in the field entry tests removes it to answer 'y'
  // instead.
  s.key('n');
  return s;
}

// No question comes before the first step, so `first` leaves out its key. A later step sends
// ENTER, ESCAPE and the text, or ESCAPE twice and the text with keepWords. The second key is the
// one that opens the own entry.
con::Script& ownAttribute(con::Script& s, const std::string& typed, bool first, bool keepWords) {
  if (!first) s.key(keepWords ? con::kEscape : con::kEnter);
  return s.key(con::kEscape).line(typed);
}

// With downs 0 the word the pointer starts on is taken. A later step with downs 2 sends ENTER for
// fresh words, Down twice, then ENTER to take the word.
con::Script& pickedAttribute(con::Script& s, int downs, bool first) {
  if (!first) s.key(con::kEnter);
  for (int i = 0; i < downs; ++i) down(s);
  return s.key(con::kEnter);
}

// Hundredths of a second since midnight: 12 * 3600 * 100 = 4,320,000.
std::uint32_t startSeed() { return 12u * 3600u * 100u; }  // the scripted clock stands at 12:00:00.00

void Kaldr2Test::freshConsole(const con::Script& keys) {
  // The old console is destroyed before the new one is built. With the assignment alone, both
  // would exist for a moment and the old destructor would run last.
  console_.reset();
  console_ = std::make_unique<con::ScriptedConsole>(keys);
  console_->idleLimit = 1000;  // a program left waiting gives up soon
}

// The console is kept after the run, so the test can inspect the screen as the program left it.
con::Outcome Kaldr2Test::runProgram(const con::Script& keys) {
  freshConsole(keys);
  return console_->run([] { kaldr2::startProgram(); });
}

con::Outcome Kaldr2Test::call(const std::function<void()>& body, const con::Script& keys) {
  freshConsole(keys);
  // Cleared on each call, so a restart seen by an earlier call is not reported again.
  restarted = false;
  return console_->run([&] {
    // The body does not pass through startProgram(), so output manner, colours and seed are set
    // here, on the new console. The fixed seed makes the random draws the same in each call.
    con::setManner(con::Manner::Deferred);
    con::textColor(con::kWhite);
    con::textBackground(con::kBlue);
    kaldr2::analysis().random.seed(startSeed());
    try {
      body();
    } catch (const kaldr2::FreshStart&) {
      // The exception is caught inside the run, so a restart reaches the test as a flag and the
      // console sees an ordinary return.
      restarted = true;
    }
  });
}

// Names and attributes are stored uncut, so a test can set up texts longer than the 14 letters
// that typing allows.
void Kaldr2Test::prepare(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& lists) {
  // The reset comes first, so that slots not filled below hold nothing from an earlier run.
  kaldr2::resetAnalysis();
  kaldr2::AnalysisState& st = kaldr2::analysis();
  // The analysis counts from 1: names[0] goes to dimensionNames[1] and lists[0][0] to
  // attributeLists[1][1]. Entries past the fourth dimension are ignored, but a list's length is
  // not limited, so it must fit the slots of its dimension.
  for (std::size_t d = 0; d < names.size() && d < 4; ++d) st.dimensionNames[d + 1] = names[d];
  for (std::size_t d = 0; d < lists.size() && d < 4; ++d)
    for (std::size_t i = 0; i < lists[d].size(); ++i) st.attributeLists[d + 1][i + 1] = lists[d][i];
}

std::string Kaldr2Test::row(int r) const { return golden::trimmedRow(console_->screen(), r); }

// The count is turned into a last column: at(21, 5, 42) reads columns 5 to 46.
std::string Kaldr2Test::at(int r, int c, int n) const { return golden::columns(console_->screen(), r, c, c + n - 1); }

}  // namespace kaldr2_test
