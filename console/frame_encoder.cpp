// The bytes of a frame (see frame_encoder.h).
#include "console/frame_encoder.h"

#include <array>
#include <charconv>

#include "console/colours.h"

namespace con {
namespace {

// The UTF-8 form of each code page 437 character, made once.
const std::array<std::string, 256>& utf8Forms() {
  static const std::array<std::string, 256> forms = [] {
    std::array<std::string, 256> f;
    // An int counter, because a std::uint8_t would wrap from 255 to 0 and never end the loop.
    for (int c = 0; c < 256; ++c) appendUtf8(f[static_cast<std::size_t>(c)], cp437ToUnicode(static_cast<std::uint8_t>(c)));
    return f;
  }();
  return forms;
}

// A cell that shows nothing but its background.
bool blank(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

// Whether the terminal shows `a` where it shows `b`.
bool looksSame(const Cell& a, const Cell& b) {
  if (a.ch != b.ch || a.bg != b.bg) return false;
  return blank(a.ch) || (a.fg == b.fg && a.blink == b.blink);
}

void appendNumber(std::string& out, int n) {
  // Room for the longest int, the 11 characters of -2147483648, so to_chars cannot fail and ec
  // goes unread.
  char buf[12];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, end);
}

void csi(std::string& out, int n, char final) {
  out += "\x1b[";
  // A parameter of 1 is the default and is left out: 1 with 'C' gives ESC[C, 12 gives ESC[12C.
  if (n != 1) appendNumber(out, n);
  out += final;
}

}  // namespace

FrameEncoder::FrameEncoder(Colours colours) : colours_(colours) {}

void FrameEncoder::place(int top, int left, int terminalCols) {
  top_ = top;
  left_ = left;
  terminalCols_ = terminalCols;
}

// With no pen the next setPen starts from a full reset; with no cursor the next move is absolute.
void FrameEncoder::forget() {
  pen_.reset();
  cursor_.reset();
}

int FrameEncoder::fgCode(int fg) const {
  if (colours_ != Colours::Sixteen) return 30 + ansiFromPc(fg & 7);
  int a = ansiFromPc(fg);
  return a < 8 ? 30 + a : 90 + a - 8;
}

void FrameEncoder::setPen(const Pen& want, bool blankOnly, std::string& out) {
  Pen target = want;
  if (blankOnly && pen_) {  // the text colour and the blink of a blank show nowhere
    target.fg = pen_->fg;
    target.blink = pen_->blink;
  }
  if (pen_ && *pen_ == target) return;
  std::string params;
  auto add = [&](int p) {
    if (!params.empty()) params += ';';
    appendNumber(params, p);
  };
  const bool colour = colours_ != Colours::None;
  if (!pen_) {  // all of it, from the terminal's plain state
    add(0);
    if (bold(target.fg)) add(1);
    if (target.blink) add(5);
    if (colour) {
      add(fgCode(target.fg));
      add(40 + ansiFromPc(target.bg));
    }
  } else {
    // With eight colours, going from text colour 15 to 7 sends only 22, since fgCode gives both
    // the same code.
    if (bold(pen_->fg) != bold(target.fg)) add(bold(target.fg) ? 1 : 22);
    if (pen_->blink != target.blink) add(target.blink ? 5 : 25);
    if (colour && fgCode(pen_->fg) != fgCode(target.fg)) add(fgCode(target.fg));
    if (colour && pen_->bg != target.bg) add(40 + ansiFromPc(target.bg));
  }
  pen_ = target;
  // Under Colours::None a new background changes the pen but needs no bytes; an ESC[m without
  // parameters would reset every attribute.
  if (params.empty()) return;
  out += "\x1b[";
  out += params;
  out += 'm';
}

// The colour goes out before the erase, because terminals such as xterm fill erased cells with the
// current background. `shown` is not updated here, so the next encode needs `whole`.
void FrameEncoder::clear(std::string& out) {
  setPen(Pen{kBlack, kBlack, false}, true, out);  // the margins of a larger terminal stay black
  out += "\x1b[H\x1b[2J";
  cursor_ = Place{1, 1};
}

void FrameEncoder::moveTo(int row, int col, std::string& out) { moveToTerminal(top_ + row - 1, left_ + col - 1, nullptr, out); }

// Starts from the absolute move and takes another form only if it is strictly shorter. From column
// 20 to 22 of row 10: ESC[10;22H is 8 bytes, ESC[22G 5, ESC[2C 4, and the two cells between win if
// they take 3 bytes or fewer in the present pen.
void FrameEncoder::moveToTerminal(int row, int col, const std::vector<Cell>* shown, std::string& out) {
  if (cursor_ && cursor_->row == row && cursor_->col == col) return;
  std::string move = "\x1b[";
  if (row != 1 || col != 1) appendNumber(move, row);
  if (col != 1) {
    move += ';';
    appendNumber(move, col);
  }
  move += 'H';
  if (cursor_ && cursor_->row == row) {
    std::string cha, cuf;
    csi(cha, col, 'G');
    if (cha.size() < move.size()) move = cha;
    if (col < cursor_->col && static_cast<std::size_t>(cursor_->col - col) < move.size())
      move.assign(static_cast<std::size_t>(cursor_->col - col), '\b');  // a few columns back
    if (col > cursor_->col) {
      csi(cuf, col - cursor_->col, 'C');
      if (cuf.size() < move.size()) move = cuf;
      // Rewriting the cells between is shorter still when they need no
      // change of colour.
      int from = cursor_->col - left_ + 1, to = col - left_ + 1;  // frame columns
      int frameRow = row - top_ + 1;
      // `shown` covers the frame alone, so the gap must lie inside it; `to` is exclusive and may
      // be kCols + 1. The pen must be known, since these cells go out without a colour code.
      if (shown && from >= 1 && to <= kCols + 1 && frameRow >= 1 && frameRow <= kRows && pen_) {
        std::size_t bytes = 0;
        bool fits = true;
        for (int c = from; c < to && fits; ++c) {
          const Cell& cell = (*shown)[static_cast<std::size_t>((frameRow - 1) * kCols + c - 1)];
          bool samePen = pen_->bg == cell.bg && (blank(cell.ch) || (pen_->fg == cell.fg && pen_->blink == cell.blink));
          bytes += utf8Forms()[cell.ch].size();
          fits = samePen && bytes < move.size();
        }
        if (fits) {
          for (int c = from; c < to; ++c)
            out += utf8Forms()[(*shown)[static_cast<std::size_t>((frameRow - 1) * kCols + c - 1)].ch];
          cursor_->col = col;
          return;
        }
      }
    }
  }
  out += move;
  cursor_ = Place{row, col};
}

void FrameEncoder::put(const Cell& c, std::string& out) {
  setPen(Pen{c.fg, c.bg, c.blink}, blank(c.ch), out);
  out += utf8Forms()[c.ch];
  if (cursor_) {
    // On an 80-column terminal, writing column 80 leaves the cursor unknown, so the next move is
    // absolute.
    if (cursor_->col >= terminalCols_)
      cursor_.reset();  // the terminal's last column: where the next character goes is its affair
    else
      ++cursor_->col;
  }
}

void FrameEncoder::encode(const std::vector<Cell>& cells, std::vector<Cell>& shown, bool whole, std::string& out) {
  for (int r = 1; r <= kRows; ++r) {
    const std::size_t rowStart = static_cast<std::size_t>((r - 1) * kCols);
    for (int c = 1; c <= kCols;) {
      std::size_t i = rowStart + static_cast<std::size_t>(c - 1);
      if (!whole && looksSame(cells[i], shown[i])) {
        // A blank's text colour may still differ here; copying keeps `shown` equal to `cells`.
        shown[i] = cells[i];
        ++c;
        continue;
      }
      moveToTerminal(top_ + r - 1, left_ + c - 1, &shown, out);
      // The first cell got past the same test above, so a run writes at least one cell and the
      // outer loop advances.
      for (; c <= kCols; ++c) {
        i = rowStart + static_cast<std::size_t>(c - 1);
        if (!whole && looksSame(cells[i], shown[i])) break;
        put(cells[i], out);
        shown[i] = cells[i];
      }
    }
  }
}

}  // namespace con
