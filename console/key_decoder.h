// The terminal's bytes as PC keys: a pure function, so that every sequence a
// terminal may send can be tried as a table of byte strings.
//
// Text comes as UTF-8 and becomes its code page 437 character. ENTER comes
// as CR or LF; CR LF, a pasted line's end, is one ENTER. Cursor and
// editing keys, function keys and their Shift, Ctrl and Alt forms come as
// escape sequences in the forms of xterm, rxvt and the Linux console (CSI and
// SS3) and become an extended key, as the PC keyboard gives them. Whatever
// else a terminal sends (answerbacks, focus and mouse reports, the markers
// of a paste, keys the PC has no code for) is taken whole and dropped, never
// delivered as a bare ESCAPE and letters.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>
#include <vector>

namespace con {

// ESCAPE alone is told from the start of a sequence by the time to the next
// byte: nothing within this time, and it was the key.
inline constexpr std::chrono::milliseconds kEscapeTimeout{25};

struct DecodedKey {
  std::size_t length = 0;  // bytes taken; 0: they begin a key, more must come
  int key = -1;            // a key (0-255, or kExtended | scan); -1: dropped
};

// Decodes the key at the front of `bytes`. With `noMoreBytes` (nothing came
// within kEscapeTimeout) a beginning is taken as it stands: ESC alone is
// ESCAPE, a cut-off sequence is dropped.
DecodedKey decodeKey(std::string_view bytes, bool noMoreBytes);

// Whether a byte that came on its own after a lone ESC may still continue a
// sequence with it. A terminal sends an Alt-key in one write; a transport
// may split a longer sequence, but only after its introducer.
bool continuesEscape(char next);

// Every key in `bytes`, taken as a whole burst after which nothing came.
std::vector<int> decodeKeys(std::string_view bytes);

}  // namespace con
