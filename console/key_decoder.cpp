// Terminal bytes to PC keys. The scan codes are those of the PC keyboard:
// a key the PC gives in several forms (Ctrl-Left, Alt-F4, Shift-F1) keeps
// its own code, so a program sees what it would have seen there.
#include "console/key_decoder.h"

#include <array>
#include <cstdint>
#include <optional>

#include "console/console.h"

namespace con {
namespace {

constexpr int kDrop = -1;
constexpr std::size_t kLongestSequence = 64;    // a CSI sequence longer than this is garbage
constexpr std::size_t kLongestString = 4096;    // an answerback string (DCS, OSC, APC)

int ext(int scan) { return kExtended | scan; }
int noCode() { return ext(kScanNoCode); }

// ---- the PC's codes -------------------------------------------------------------

enum class Mod { None, Shift, Ctrl, Alt };

// The modifier parameter of xterm's sequences: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
Mod modifier(int param) {
  if (param <= 1) return Mod::None;
  int bits = param - 1;
  if (bits & 4) return Mod::Ctrl;
  if (bits & (2 | 8)) return Mod::Alt;
  return Mod::Shift;
}

// The cursor and editing keys, by their plain scan code.
struct EditKey {
  int plain, ctrl, alt;
};
constexpr std::array<EditKey, 10> kEditKeys{{
    {kScanUp, 141, 152},   {kScanDown, 145, 160}, {kScanLeft, 115, 155}, {kScanRight, 116, 157},
    {kScanHome, 119, 151}, {kScanEnd, 117, 159},  {kScanPgUp, 132, 153}, {kScanPgDn, 118, 161},
    {kScanIns, 146, 162},  {kScanDel, 147, 163},
}};

int editKey(int plain, Mod m) {
  for (const EditKey& k : kEditKeys)
    if (k.plain == plain) {
      switch (m) {
        case Mod::Ctrl: return ext(k.ctrl);
        case Mod::Alt: return ext(k.alt);
        default: return ext(k.plain);  // Shift does not change these keys on the PC
      }
    }
  return kDrop;
}

// F1 to F12, numbered from 1.
int functionKey(int n, Mod m) {
  if (n < 1 || n > 12) return kDrop;
  if (n <= 10) {
    int base = m == Mod::Shift ? 84 : m == Mod::Ctrl ? 94 : m == Mod::Alt ? 104 : kScanF1;
    return ext(base + n - 1);
  }
  int base = m == Mod::Shift ? 135 : m == Mod::Ctrl ? 137 : m == Mod::Alt ? 139 : kScanF11;
  return ext(base + n - 11);
}

// Alt with a letter, a digit, '-' or '='; the PC has no code for the rest.
int altKey(unsigned char c) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kFirst[] = {16, 30, 44};
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  for (int r = 0; r < 3; ++r)
    if (auto at = kRows[r].find(static_cast<char>(c)); at != std::string_view::npos)
      return ext(kFirst[r] + static_cast<int>(at));
  if (c >= '1' && c <= '9') return ext(120 + (c - '1'));
  if (c == '0') return ext(129);
  if (c == '-') return ext(130);
  if (c == '=') return ext(131);
  return kDrop;
}

// A key of the plain 7-bit range.
int asciiKey(unsigned char c) {
  if (c == 0) return ext(kScanCtrlAt);
  if (c == '\n' || c == '\r') return kEnter;
  if (c == 127) return kBackspace;
  return c;
}

// ---- UTF-8 ------------------------------------------------------------------------

// The length of the character a lead byte begins, 0 for a byte that begins none.
std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

DecodedKey utf8Key(std::string_view b, bool noMoreBytes) {
  auto lead = static_cast<unsigned char>(b[0]);
  std::size_t n = utf8Length(lead);
  if (n == 0) return {1, noCode()};  // not UTF-8: a character without a code
  for (std::size_t i = 1; i < n; ++i) {
    if (i >= b.size()) return noMoreBytes ? DecodedKey{b.size(), noCode()} : DecodedKey{0, kDrop};
    if (!continuation(static_cast<unsigned char>(b[i]))) return {i, noCode()};
  }
  char32_t u = lead & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) u = (u << 6) | (static_cast<unsigned char>(b[i]) & 0x3F);
  bool overlong = (n == 3 && u < 0x800) || (n == 4 && u < 0x10000);
  if (overlong || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return {n, noCode()};
  int code = unicodeToCp437(u);
  // A glyph of the low codes (a typed smiley) is no control key.
  if (code < 0x20 || code == 0x7F) return {n, noCode()};
  return {n, code};
}

// ---- escape sequences ---------------------------------------------------------

struct Csi {
  char prefix = 0;              // '<', '=', '>' or '?' before the numbers
  std::vector<int> params;      // numbers; an empty one counts as 0
  bool intermediate = false;    // bytes 0x20-0x2F before the final byte
  char final = 0;
};

int param(const Csi& s, std::size_t i, int absent) {
  return i < s.params.size() && s.params[i] > 0 ? s.params[i] : absent;
}

// The keys of "ESC [ n ~" and rxvt's "ESC [ n ^", "ESC [ n $", "ESC [ n @".
int tildeKey(int n, Mod m) {
  switch (n) {
    case 1: case 7: return editKey(kScanHome, m);
    case 2: return editKey(kScanIns, m);
    case 3: return editKey(kScanDel, m);
    case 4: case 8: return editKey(kScanEnd, m);
    case 5: return editKey(kScanPgUp, m);
    case 6: return editKey(kScanPgDn, m);
    default: break;
  }
  if (n >= 11 && n <= 15) return functionKey(n - 10, m);
  if (n >= 17 && n <= 21) return functionKey(n - 11, m);
  if (n == 23 || n == 24) return functionKey(n - 12, m);
  return kDrop;  // among them the paste markers 200 and 201
}

// Cursor keys by their final letter, in both forms.
int cursorKey(char final, Mod m) {
  switch (final) {
    case 'A': return editKey(kScanUp, m);
    case 'B': return editKey(kScanDown, m);
    case 'C': return editKey(kScanRight, m);
    case 'D': return editKey(kScanLeft, m);
    case 'H': return editKey(kScanHome, m);
    case 'F': return editKey(kScanEnd, m);
    default: return kDrop;
  }
}

int csiKey(const Csi& s) {
  // Answerbacks, mouse reports and keys in forms the PC has no code for.
  if (s.prefix || s.intermediate) return kDrop;
  if (param(s, 1, 1) > 16) return kDrop;  // beyond Shift, Alt, Ctrl and Meta together
  Mod m = modifier(param(s, 1, 1));
  switch (s.final) {
    case 'A': case 'B': case 'C': case 'D': case 'H': case 'F':
      return param(s, 0, 1) == 1 ? cursorKey(s.final, m) : kDrop;
    case 'P': case 'Q': case 'R': case 'S':
      // xterm's F1-F4 with a modifier; a cursor position report otherwise.
      return param(s, 0, 1) == 1 ? functionKey(s.final - 'P' + 1, m) : kDrop;
    case 'Z': return s.params.empty() ? ext(kScanShiftTab) : kDrop;
    case '~': return tildeKey(param(s, 0, 0), m);
    case '^': return s.params.size() == 1 ? tildeKey(s.params[0], Mod::Ctrl) : kDrop;
    case '@': return s.params.size() == 1 ? tildeKey(s.params[0], Mod::Ctrl) : kDrop;
    case '$': return s.params.size() == 1 ? tildeKey(s.params[0], Mod::Shift) : kDrop;
    case 'a': case 'b': case 'c': case 'd':  // rxvt's Shift with a cursor key
      return s.params.empty() ? cursorKey("ABCD"[s.final - 'a'], Mod::Shift) : kDrop;
    default: return kDrop;
  }
}

// "ESC [": the sequence up to its final byte.
DecodedKey csi(std::string_view b, bool noMoreBytes) {
  auto more = [&](std::size_t have) { return noMoreBytes ? DecodedKey{have, kDrop} : DecodedKey{0, kDrop}; };
  if (b.size() < 3) return more(b.size());
  if (b[2] == '[') {  // the Linux console's F1-F5: "ESC [ [ A" to "ESC [ [ E"
    if (b.size() < 4) return more(b.size());
    char c = b[3];
    return {4, c >= 'A' && c <= 'E' ? functionKey(c - 'A' + 1, Mod::None) : kDrop};
  }
  if (b[2] == 'M') {  // a mouse report of the X10 form: three bytes follow
    if (b.size() < 6) return more(b.size());
    return {6, kDrop};
  }
  Csi s;
  std::size_t i = 2;
  bool digitsOnly = true;
  std::optional<int> number;
  // Out of line: inlined at -O3, GCC 12 takes the empty optional's storage
  // for uninitialised (a false -Wmaybe-uninitialized).
  auto endNumber = [&]() __attribute__((noinline)) {
    s.params.push_back(number.value_or(0));
    number.reset();
  };
  for (; i < b.size(); ++i) {
    auto c = static_cast<unsigned char>(b[i]);
    if (i >= kLongestSequence) return {i, kDrop};
    if (c >= 0x30 && c <= 0x3F && !s.intermediate) {
      if (c >= '0' && c <= '9') {
        int v = number.value_or(0);
        number = v > 100000 ? v : v * 10 + (c - '0');
      } else if (c == ';' || c == ':') {
        endNumber();
        digitsOnly = digitsOnly && c == ';';
      } else if (i == 2) {
        s.prefix = static_cast<char>(c);
      } else {
        digitsOnly = false;
        s.intermediate = true;  // a form no key takes
      }
      continue;
    }
    if (c == '$' && digitsOnly && !s.prefix && number && s.params.empty()) {  // rxvt's Shift form ends in '$'
      endNumber();
      s.final = '$';
      return {i + 1, csiKey(s)};
    }
    if (c >= 0x20 && c <= 0x2F) {
      s.intermediate = true;
      continue;
    }
    if (c >= 0x40 && c <= 0x7E) {
      if (number || !s.params.empty()) endNumber();
      s.final = static_cast<char>(c);
      return {i + 1, csiKey(s)};
    }
    return {i, kDrop};  // a byte no sequence holds: what came before is dropped
  }
  return more(b.size());
}

// "ESC O": cursor keys in the other form, F1-F4 and the keypad.
DecodedKey ss3(std::string_view b, bool noMoreBytes) {
  if (b.size() < 3) return noMoreBytes ? DecodedKey{2, altKey('O')} : DecodedKey{0, kDrop};
  std::size_t i = 2;
  int mod = 1;
  // The modifier is one or two digits; more, and the number stops growing,
  // as in the CSI form, and the key is none the PC has.
  for (; i < b.size() && b[i] >= '0' && b[i] <= '9'; ++i) {
    if (i >= kLongestSequence) return {i, kDrop};
    mod = i == 2 ? 0 : mod;
    mod = mod > 100000 ? mod : mod * 10 + (b[i] - '0');
  }
  if (i >= b.size()) return noMoreBytes ? DecodedKey{b.size(), kDrop} : DecodedKey{0, kDrop};
  char c = b[i];
  std::size_t n = i + 1;
  if (mod > 16) return c >= 0x40 && c <= 0x7E ? DecodedKey{n, kDrop} : DecodedKey{i, kDrop};
  Mod m = modifier(mod);
  if (c >= 'P' && c <= 'S') return {n, functionKey(c - 'P' + 1, m)};
  if (c == 'M') return {n, kEnter};
  if (c == 'X') return {n, '='};
  if (c >= 'j' && c <= 'y') return {n, static_cast<int>("*+,-./0123456789"[c - 'j'])};
  if (c >= 'a' && c <= 'd') return {n, cursorKey("ABCD"[c - 'a'], Mod::Ctrl)};  // rxvt's Ctrl form
  if (c >= 0x40 && c <= 0x7E) return {n, cursorKey(c, m)};
  return {i, kDrop};
}

// "ESC P", "ESC ]", "ESC _", "ESC ^", "ESC X": a string up to ST or BEL.
DecodedKey controlString(std::string_view b, bool noMoreBytes) {
  for (std::size_t i = 2; i < b.size(); ++i) {
    if (b[i] == '\a') return {i + 1, kDrop};
    if (b[i] == '\x1B' && i + 1 < b.size() && b[i + 1] == '\\') return {i + 2, kDrop};
  }
  if (b.size() > kLongestString) return {b.size(), kDrop};
  // Cut off: no terminal sends a string slowly, so it was Alt with the letter.
  if (noMoreBytes) return {2, altKey(static_cast<unsigned char>(b[1]))};
  return {0, kDrop};
}

DecodedKey escape(std::string_view b, bool noMoreBytes) {
  if (b.size() == 1) return noMoreBytes ? DecodedKey{1, kEscape} : DecodedKey{0, kDrop};
  auto c = static_cast<unsigned char>(b[1]);
  switch (c) {
    case '[': return csi(b, noMoreBytes);
    case 'O': return ss3(b, noMoreBytes);
    case 'P': case ']': case '_': case '^': case 'X': return controlString(b, noMoreBytes);
    case 0x1B: return {1, kEscape};  // two ESCAPEs in a row
    case 0x7F: case 0x08: return {2, ext(14)};  // Alt-Backspace
    default: break;
  }
  if (c < 0x20) return {2, kDrop};
  if (c < 0x80) return {2, altKey(c)};
  // Alt with a character beyond ASCII: no PC code, dropped whole.
  std::size_t n = utf8Length(c);
  if (n == 0) return {2, kDrop};
  if (b.size() < 1 + n) return noMoreBytes ? DecodedKey{b.size(), kDrop} : DecodedKey{0, kDrop};
  return {1 + n, kDrop};
}

}  // namespace

DecodedKey decodeKey(std::string_view bytes, bool noMoreBytes) {
  if (bytes.empty()) return {0, kDrop};
  auto c = static_cast<unsigned char>(bytes[0]);
  if (c == 0x1B) return escape(bytes, noMoreBytes);
  // A CR LF line end (a pasted text's) is one ENTER.
  if (c == '\r' && bytes.size() > 1 && bytes[1] == '\n') return {2, kEnter};
  if (c < 0x80) return {1, asciiKey(c)};
  return utf8Key(bytes, noMoreBytes);
}

bool continuesEscape(char next) { return std::string_view("[OP]_^X").find(next) != std::string_view::npos; }

std::vector<int> decodeKeys(std::string_view bytes) {
  std::vector<int> keys;
  while (!bytes.empty()) {
    DecodedKey d = decodeKey(bytes, true);
    if (d.length == 0) break;  // cannot happen with noMoreBytes; guards the loop
    if (d.key >= 0) keys.push_back(d.key);
    bytes.remove_prefix(d.length);
  }
  return keys;
}

}  // namespace con
