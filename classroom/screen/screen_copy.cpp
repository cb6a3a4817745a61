// The screen copy: libvterm keeps the cells; this file turns them into the
// PC's colours and back into bytes for a fresh terminal.
#include "classroom/screen/screen_copy.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "classroom/screen/pc_colours.h"
#include "classroom/screen/scroll_region.h"
#include "console/colours.h"
#include "console/console.h"

namespace classroom {

struct ScreenCopy::Impl {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  bool cursorVisible = true;
  bool altScreen = false;
  std::string heldBack;    // the first bytes of a UTF-8 character whose rest is still to come
  ScrollRegion region{kScreenRows};
  bool capturing = false;  // while the copy asks libvterm how it would send a key
  std::string captured;

  static int setTermProp(VTermProp prop, VTermValue* val, void* user) {
    Impl* self = static_cast<Impl*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = val->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) self->altScreen = val->boolean != 0;
    return 1;
  }

  static void output(const char* bytes, size_t len, void* user) {
    Impl* self = static_cast<Impl*>(user);
    if (self->capturing) self->captured.append(bytes, len);
  }

  // What libvterm would send for `key`: tells the program's keypad modes.
  std::string keyBytes(VTermKey key) {
    capturing = true;
    captured.clear();
    vterm_keyboard_key(vt, key, VTERM_MOD_NONE);
    capturing = false;
    return captured;
  }

  VTermScreenCell rawCell(int row, int col) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, col - 1}, &c);
    return c;
  }
};

namespace {

// How many bytes at the end of `bytes` begin a UTF-8 character that is not
// complete yet (0 to 3).
std::size_t incompleteUtf8Tail(std::string_view bytes) {
  const std::size_t n = bytes.size();
  for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
    const auto c = static_cast<unsigned char>(bytes[n - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

bool inside(int row, int col) { return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols; }

// A colour as the PC text palette numbers it; `fallback` for the terminal's
// default colour.
int pcFromVterm(const VTermState* state, VTermColor c, int fallback, bool isForeground) {
  if (isForeground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return fallback;
  if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16) return con::pcFromAnsi(c.indexed.idx);
  vterm_state_convert_color_to_rgb(state, &c);
  return nearestPcColour(c.rgb.red, c.rgb.green, c.rgb.blue);
}

std::string cellText(const VTermScreenCell& c) {
  // chars[0] is 0 for a cell never written and (uint32_t)-1 for the right
  // half of a wide character.
  if (c.chars[0] == 0 || c.chars[0] == 0xFFFFFFFFu) return " ";
  std::string out;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) con::appendUtf8(out, c.chars[i]);
  return out;
}

// The SGR text of one cell's attributes, as a fresh terminal needs it after
// a reset: default colours stay default, so the copy shows what the
// program's own terminal showed.
std::string sgrOf(const VTermScreenCell& c) {
  std::string s = "\x1b[0";
  if (c.attrs.bold) s += ";1";
  if (c.attrs.underline) s += ";4";
  if (c.attrs.italic) s += ";3";
  if (c.attrs.blink) s += ";5";
  if (c.attrs.reverse) s += ";7";
  auto colour = [&s](const VTermColor& col, bool fg) {
    if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&col) : VTERM_COLOR_IS_DEFAULT_BG(&col)) return;
    if (VTERM_COLOR_IS_INDEXED(&col)) {
      int i = col.indexed.idx;
      if (i < 8) s += ";" + std::to_string((fg ? 30 : 40) + i);
      else if (i < 16) s += ";" + std::to_string((fg ? 90 : 100) + i - 8);
      else s += std::string(fg ? ";38;5;" : ";48;5;") + std::to_string(i);
    } else {
      s += std::string(fg ? ";38;2;" : ";48;2;") + std::to_string(col.rgb.red) + ";" + std::to_string(col.rgb.green) +
           ";" + std::to_string(col.rgb.blue);
    }
  };
  colour(c.fg, true);
  colour(c.bg, false);
  return s + "m";
}

// The program's current pen, as a cell of its attributes.
VTermScreenCell penCell(const VTermState* state) {
  VTermScreenCell c{};
  VTermValue v;
  auto flag = [&](VTermAttr a) { return vterm_state_get_penattr(state, a, &v) && v.boolean; };
  c.attrs.bold = flag(VTERM_ATTR_BOLD);
  c.attrs.italic = flag(VTERM_ATTR_ITALIC);
  c.attrs.blink = flag(VTERM_ATTR_BLINK);
  c.attrs.reverse = flag(VTERM_ATTR_REVERSE);
  c.attrs.underline = vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &v) && v.number ? 1 : 0;
  if (vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v)) c.fg = v.color;
  if (vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v)) c.bg = v.color;
  return c;
}

bool sameLook(const VTermScreenCell& a, const VTermScreenCell& b) {
  return a.attrs.bold == b.attrs.bold && a.attrs.underline == b.attrs.underline && a.attrs.italic == b.attrs.italic &&
         a.attrs.blink == b.attrs.blink && a.attrs.reverse == b.attrs.reverse && a.fg.type == b.fg.type &&
         a.bg.type == b.bg.type && vterm_color_is_equal(&a.fg, &b.fg) && vterm_color_is_equal(&a.bg, &b.bg);
}

}  // namespace

ScreenCopy::ScreenCopy() : impl_(std::make_unique<Impl>()) {
  impl_->vt = vterm_new(kScreenRows, kScreenCols);
  if (!impl_->vt) throw std::runtime_error("libvterm: out of memory");
  vterm_set_utf8(impl_->vt, 1);
  impl_->screen = vterm_obtain_screen(impl_->vt);
  vterm_screen_enable_altscreen(impl_->screen, 1);
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks cb{};
    cb.settermprop = &Impl::setTermProp;
    return cb;
  }();
  vterm_screen_set_callbacks(impl_->screen, &callbacks, impl_.get());
  vterm_screen_reset(impl_->screen, 1);
  // Answers to the program's queries come from the real terminal in the
  // browser; libvterm's own are dropped.
  vterm_output_set_callback(impl_->vt, &Impl::output, impl_.get());
}

ScreenCopy::~ScreenCopy() {
  if (impl_) vterm_free(impl_->vt);
}

// libvterm's callbacks hold the Impl, which stays where it is.
ScreenCopy::ScreenCopy(ScreenCopy&&) noexcept = default;
ScreenCopy& ScreenCopy::operator=(ScreenCopy&& other) noexcept {
  if (this != &other) {
    if (impl_) vterm_free(impl_->vt);
    impl_ = std::move(other.impl_);
  }
  return *this;
}

void ScreenCopy::feed(std::string_view bytes) {
  // libvterm takes a character cut between two writes for two broken ones:
  // the start of a character at the end of a chunk waits for the next.
  std::string joined;
  if (!impl_->heldBack.empty()) {
    joined = impl_->heldBack + std::string(bytes);
    impl_->heldBack.clear();
    bytes = joined;
  }
  const std::size_t keep = incompleteUtf8Tail(bytes);
  impl_->heldBack.assign(bytes.substr(bytes.size() - keep));
  bytes.remove_suffix(keep);
  if (!bytes.empty()) vterm_input_write(impl_->vt, bytes.data(), bytes.size());
  impl_->region.feed(bytes);
}

ScreenCell ScreenCopy::cell(int row, int col) const {
  ScreenCell out;
  if (!inside(row, col)) return out;
  VTermScreenCell c = impl_->rawCell(row, col);
  const VTermState* state = vterm_obtain_state(impl_->vt);
  int fg = pcFromVterm(state, c.fg, 7, true);
  int bg = pcFromVterm(state, c.bg, 0, false);
  if (c.attrs.bold && fg < 8) fg += 8;  // bright text on a terminal of eight colours
  if (c.attrs.reverse) std::swap(fg, bg);
  out.text = cellText(c);
  out.fg = fg;
  out.bg = bg & 7;
  out.blink = c.attrs.blink != 0;
  return out;
}

std::string ScreenCopy::rowText(int row) const { return text(row, 1, kScreenCols); }

std::string ScreenCopy::text(int row, int firstCol, int lastCol) const {
  std::string out;
  if (row < 1 || row > kScreenRows) return out;
  for (int col = std::max(firstCol, 1); col <= std::min(lastCol, kScreenCols); ++col) {
    VTermScreenCell c = impl_->rawCell(row, col);
    if (c.chars[0] == 0xFFFFFFFFu) continue;  // the right half of a wide character
    if (c.chars[0] < 0x80 && c.chars[1] == 0) out += c.chars[0] == 0 ? ' ' : static_cast<char>(c.chars[0]);
    else out += cellText(c);
  }
  return out;
}

int ScreenCopy::cursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.row + 1;
}

int ScreenCopy::cursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return std::min(pos.col + 1, kScreenCols);
}

bool ScreenCopy::cursorVisible() const { return impl_->cursorVisible; }

std::string ScreenCopy::redrawBytes() const {
  // Reset the attributes, clear, hide the cursor while painting; no
  // automatic wrap, so the last cell of the last row does not scroll.
  // The same bytes serve a terminal that is not fresh (a page that
  // reconnects): every mode the copy hands on is set either way.
  std::string out = impl_->altScreen ? "\x1b[?1049h" : "\x1b[?1049l";
  out += "\x1b[r\x1b[0m\x1b[?25l\x1b[?7l\x1b[H\x1b[2J";
  for (int row = 1; row <= kScreenRows; ++row) {
    out += "\x1b[" + std::to_string(row) + ";1H";
    VTermScreenCell last{};
    bool first = true;
    for (int col = 1; col <= kScreenCols; ++col) {
      VTermScreenCell c = impl_->rawCell(row, col);
      if (c.chars[0] == 0xFFFFFFFFu) continue;
      if (first || !sameLook(c, last)) out += sgrOf(c);
      first = false;
      last = c;
      out += cellText(c);
    }
  }
  // The program goes on from here as if its terminal had never changed: its
  // scrolling region (set before the cursor, which setting it moves), its
  // keypad modes and the colours it set last stay in force.
  out += "\x1b[?7h";
  const ScrollRegion& region = impl_->region;
  if (!region.whole()) out += "\x1b[" + std::to_string(region.top()) + ";" + std::to_string(region.bottom()) + "r";
  out += "\x1b[" + std::to_string(cursorRow()) + ";" + std::to_string(cursorCol()) + "H";
  out += impl_->keyBytes(VTERM_KEY_UP) == "\x1bOA" ? "\x1b[?1h" : "\x1b[?1l";
  out += impl_->keyBytes(VTERM_KEY_KP_0) == "\x1bOp" ? "\x1b=" : "\x1b>";
  out += sgrOf(penCell(vterm_obtain_state(impl_->vt)));
  out += impl_->cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
  return out;
}

}  // namespace classroom
