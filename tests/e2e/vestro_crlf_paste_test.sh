#!/usr/bin/env bash
# Lines pasted with CR LF ends: each CR LF ends one line, never a second,
# empty one (a "no response" record) - pasted plain and as a bracketed
# paste, and with the CR and the LF in two writes.
source "$(dirname "$0")/lib.sh" "$1"
export LC_ALL=C.UTF-8
records() { fold -w 70 "$WORK/idea" | sed 's/ *$//'; }

paste_text() {  # paste_text TEXT [tmux paste-buffer options]: TEXT as one write, LF kept
  "${T[@]}" set-buffer -b crlf -- "$1"
  "${T[@]}" paste-buffer -d -r -b crlf -t main "${@:2}"
}

start vestro
wait_for "Hello ..... please tell me about your problem ."
type_text "sales are falling"; send Enter
wait_for "tell me the new definition."
type_text "yes"; send Enter
wait_for "there are none enter"
type_text "none"; send Enter
wait_for "Tell me about that."
type_text "grow"; send Enter
wait_for "main barrier"
type_text "money"; send Enter
wait_for "if you do not know."
type_text "ask"; send Enter
wait_for "idea you can think up"
paste_text $'I need * one\r\nI need * two\r\n'
wait_for "> I need * two"
paste_text $'I need * three\r\n' -p
wait_for "> I need * three"
paste_text $'I need * four\r'
wait_for "> I need * four"
paste_text $'\nI need * five\r\n'
wait_for "> I need * five"
sleep 0.5
want=$(printf '%s\n' "sales are falling" grow money ask "I need * one" "I need * two" "I need * three" \
  "I need * four" "I need * five")
[ "$(records | grep -v '^$')" = "$want" ] || fail "records: $(records | tr '\n' '|')"
echo "vestro CR LF paste: passed"
