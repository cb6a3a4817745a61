/*
 * Turns what a student typed into names fit to show, to sort and to name a folder, and makes and
 * compares random codes. Typed bytes are decoded and composed first, then filtered code point by
 * code point; the folder form goes through ICU's transliteration and a second, ASCII-only filter.
 * The transliterator and the collator are each built once, at first use, and used under a mutex;
 * where ICU cannot supply one, the text stays as it is or the order falls back to bytes.
 */
#include "classroom/text/names.h"

#include <sys/random.h>
#include <unicode/coll.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace classroom {

namespace {

// One code point of UTF-8 at `at`, or -1 for a byte that begins none (the
// byte is then skipped).
char32_t nextCodePoint(std::string_view s, std::size_t& at) {
  int32_t c = 0;
  int32_t i = static_cast<int32_t>(at);
  // U8_NEXT moves i forward even over a bad byte, giving a negative c, so a caller looping until
  // the end of the text always finishes.
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, static_cast<int32_t>(s.size()), c);
  at = static_cast<std::size_t>(i);
  return c < 0 ? static_cast<char32_t>(-1) : static_cast<char32_t>(c);
}

std::u16string composed(std::string_view typed) {
  std::u16string units;
  std::size_t at = 0;
  while (at < typed.size()) {
    char32_t c = nextCodePoint(typed, at);
    if (c == static_cast<char32_t>(-1)) continue;
    UChar buf[2];
    int32_t n = 0;
    UBool error = false;
    U16_APPEND(buf, n, 2, static_cast<UChar32>(c), error);
    if (!error) units.append(reinterpret_cast<const char16_t*>(buf), static_cast<std::size_t>(n));
  }
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) return units;
  // Composing to NFC makes UTF-16 text at most three times as long, so one call is enough; the
  // extra 4 keeps the buffer from being empty when there is no text.
  std::u16string out(units.size() * 3 + 4, u'\0');
  int32_t n = unorm2_normalize(nfc, reinterpret_cast<const UChar*>(units.data()), static_cast<int32_t>(units.size()),
                               reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &status);
  if (U_FAILURE(status)) return units;
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// The signs a name keeps besides its letters, marks and digits.
bool isKeptSign(UChar32 c) {
  return c == U'\'' || c == U'\u2019' || c == U'-' || c == U'\u2010' || c == U'\u2011' || c == U',';
}

// The letters of any script spelt in Latin ASCII ("Åsa" "Asa", "Łukasz"
// "Lukasz", "Nguyễn" "Nguyen"); the text as it was where ICU has no
// transliterator.
std::string latinAscii(std::string_view text) {
  static std::mutex lock;
  static const std::unique_ptr<icu::Transliterator> toAscii = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    return U_SUCCESS(status) ? std::move(t) : nullptr;
  }();
  if (!toAscii) return std::string(text);
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  {
    std::lock_guard<std::mutex> held(lock);
    toAscii->transliterate(u);
  }
  std::string out;
  u.toUTF8String(out);
  return out;
}

void appendUtf8(std::string& out, UChar32 c) {
  uint8_t buf[4];
  int32_t n = 0;
  UBool error = false;
  U8_APPEND(buf, n, 4, c, error);
  if (!error) out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

}  // namespace

std::string displayName(std::string_view typed) {
  const std::u16string text = composed(typed);
  std::vector<UChar32> kept;
  bool inMarkup = false;
  bool blankDue = false;
  const auto* units = reinterpret_cast<const UChar*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(units, i, length, c);
    if (inMarkup) {
      // Everything up to the next '>' is dropped, so a '<' that is never closed drops the rest of
      // the name.
      inMarkup = c != U'>';
      continue;
    }
    if (c == U'<') {
      inMarkup = true;
      continue;
    }
    const int32_t kind = U_GET_GC_MASK(c);
    if (kind & U_GC_ZS_MASK || c == U'\t') {
      // A blank is only remembered here and written when the next kept character arrives. That
      // merges runs into one and leaves none at either end.
      blankDue = !kept.empty();
      continue;
    }
    const bool mark = kind & U_GC_M_MASK;
    // A mark belongs to the letter before it; alone it is dropped.
    if (mark && (kept.empty() || blankDue)) continue;
    if (!(kind & (U_GC_L_MASK | U_GC_N_MASK)) && !mark && !isKeptSign(c)) continue;
    if (blankDue) {
      // A blank needs room for itself and the character after it: with 31 kept, 31 + 1 reaches 32
      // and the name stops there instead of ending in a blank.
      if (kept.size() + 1 >= kMaxNameLength) break;
      kept.push_back(U' ');
      blankDue = false;
    }
    // The limit counts code points after composing, so an "é" typed as e and a combining accent
    // takes one place, not two.
    if (kept.size() == kMaxNameLength) break;
    kept.push_back(c);
  }
  std::string out;
  for (UChar32 c : kept) appendUtf8(out, c);
  return out;
}

std::string folderName(std::string_view display) {
  std::string out;
  // The loop sees single bytes, so whatever the transliteration left outside ASCII matches neither
  // branch and is dropped. A blank after a '-' adds nothing, and a leading blank is skipped: "Van
  // Dyk" gives "Van-Dyk".
  for (char ch : latinAscii(display)) {
    if (out.size() == kMaxNameLength) break;
    const bool kept = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
                      ch == '_';
    if (kept) out += ch;
    else if (ch == ' ' && !out.empty() && out.back() != '-') out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? "student" : out;
}

bool nameBefore(const std::string& a, const std::string& b) {
  static std::mutex lock;
  static const std::unique_ptr<icu::Collator> people = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getEnglish(), status));
    return U_SUCCESS(status) ? std::move(c) : nullptr;
  }();
  if (!people) return a < b;
  UErrorCode status = U_ZERO_ERROR;
  std::lock_guard<std::mutex> held(lock);
  const UCollationResult order = people->compareUTF8(icu::StringPiece(a), icu::StringPiece(b), status);
  if (U_FAILURE(status)) return a < b;
  // Breaking ties by bytes keeps the order strict: two names are equivalent only when they are
  // identical, so sorting gives the same list every time.
  return order == UCOL_EQUAL ? a < b : order == UCOL_LESS;
}

std::string numberedName(const std::string& name, const std::vector<std::string>& inUse) {
  auto used = [&](const std::string& n) { return std::find(inUse.begin(), inUse.end(), n) != inUse.end(); };
  if (!used(name)) return name;
  // Ends because inUse is finite: with "Ann" and "Ann (2)" taken, the result is "Ann (3)". The
  // suffix is added without cutting, so the result may be longer than kMaxNameLength.
  for (int k = 2;; ++k) {
    std::string candidate = name + " (" + std::to_string(k) + ")";
    if (!used(candidate)) return candidate;
  }
}

bool sameCode(std::string_view a, std::string_view b) {
  // Every byte of `a` is looked at whatever `b` holds, and the lengths are
  // folded into the same result: no early return tells where they differ.
  volatile unsigned char diff = a.size() == b.size() ? 0 : 1;
  // The index wraps round b, so a longer `a` never reads past its end. "abab" against "ab" then
  // finds no differing byte, and only the 1 that diff started with makes the result false.
  for (std::size_t i = 0; i < a.size(); ++i) {
    const unsigned char other = b.empty() ? 0 : static_cast<unsigned char>(b[i % b.size()]);
    diff = diff | (static_cast<unsigned char>(a[i]) ^ other);
  }
  return diff == 0;
}

std::string randomToken(std::size_t chars) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr unsigned kSize = sizeof kAlphabet - 1;        // 36
  constexpr unsigned kLimit = 256 - 256 % kSize;          // 252: bytes above would favour some letters
  std::string out;
  out.reserve(chars);
  unsigned char buf[64];
  while (out.size() < chars) {
    ssize_t n = ::getrandom(buf, sizeof buf, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no random bytes from the system");
    }
    // Bytes from 252 to 255 are thrown away; the 252 left are 7 times 36, so each character has
    // exactly seven byte values. The outer loop asks for more when bytes were rejected or
    // getrandom gave fewer than asked.
    for (ssize_t i = 0; i < n && out.size() < chars; ++i)
      if (buf[i] < kLimit) out += kAlphabet[buf[i] % kSize];
  }
  return out;
}

}  // namespace classroom
