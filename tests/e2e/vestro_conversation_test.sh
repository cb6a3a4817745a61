#!/usr/bin/env bash
# vestro in a real terminal: the banner and the greeting, a conversation up
# to the ideas prompt, "quit" deleting the idea log and starting the menu,
# "review" keeping it and starting the review. The stand-in menu and review
# of the fixtures sit beside a copy of vestro, where the hand-over looks first.
source "$(dirname "$0")/lib.sh" "$1"
FIX="${E2E_SOURCE:-$(dirname "$0")}/fixtures/vestro"

use_stand_ins() {
  mkdir -p "$WORK/prog"
  cp "$BIN/vestro" "$FIX/menu" "$FIX/review" "$WORK/prog/"
  BIN="$WORK/prog"
}
use_stand_ins

start vestro
wait_for "Hello ..... please tell me about your problem ."
[ "$(screen_row 1)" = "╔$(printf '═%.0s' $(seq 76))╗  " ] || [ "$(screen_row 1)" = "╔$(printf '═%.0s' $(seq 76))╗" ] || fail "top of the title box"
screen_row 2 | grep -qF "║ σµφ∞ßΩΣ  I am the vestro : I can help you with your ideas σµφ∞ßΩΣ -σσµφµß  ║" || fail "title"
screen_row 5 | grep -qxF " Welcome to another session" || fail "greeting"
screen_row 12 | grep -qF "▒▒ <-  REMEMBER TO KEEP YOUR REPLIES TO NO LONGER THAN THIS LENGTH  -> ▒▒▒▒▒▒▒" || fail "ruler"
screen_row 19 | grep -qF "V    E    S    T     R     O" || fail "name"
colours=$("${T[@]}" capture-pane -p -e -t main)
grep -qF $'\e[5m' <<<"$colours" || fail "the name does not blink"
[ "$(screen_row 10)" = "> " ] || [ "$(screen_row 10)" = ">" ] || fail "prompt on row 10"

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
send Enter
wait_for "idea you can think up"
type_text "a quick answer"; send Enter
wait_for "> a quick answer"
sleep 0.3
# The banner stays while the conversation scrolls.
screen_row 4 | grep -qF "▒▒▒▒▒▒▒▒▒▒" || fail "shade above the conversation"
screen_row 12 | grep -qF "REMEMBER TO KEEP YOUR REPLIES" || fail "ruler after scrolling"
screen_row 2 | grep -qF "I am the vestro" || fail "title after scrolling"
[ -f "$WORK/idea" ] || fail "no idea log"
[ $(( $(stat -c %s "$WORK/idea") % 70 )) = 0 ] || fail "log is not of 70-byte records"
head -c 70 "$WORK/idea" | grep -q "^sales are falling *$" || fail "first record"

type_text "quit"; send Enter
wait_for "STAND-IN MENU STARTED, idea log gone"
wait_exit
[ "$(exit_status)" = 0 ] || fail "menu stand-in status $(exit_status)"
stty_restored || fail "terminal not restored before the menu"
[ ! -e "$WORK/idea" ] || fail "the idea log is still there after quit"
cleanup

# "review" as the very first reply: one record, handed to the review.
source "$(dirname "$0")/lib.sh" "$1"
use_stand_ins
start vestro
wait_for "Hello ..... please tell me about your problem ."
type_text "review"; send Enter
wait_for "STAND-IN REVIEW STARTED, idea log present"
wait_exit
stty_restored || fail "terminal not restored before the review"
[ "$(stat -c %s "$WORK/idea")" = 70 ] || fail "log size $(stat -c %s "$WORK/idea")"
head -c 70 "$WORK/idea" | grep -q "^review *$" || fail "the record of review"
echo "vestro conversation: passed"
cleanup

# No review to hand over to: the console's fatal error names it, the terminal restored.
source "$(dirname "$0")/lib.sh" "$1"
mkdir -p "$WORK/alone" && cp "$BIN/vestro" "$WORK/alone/" && BIN="$WORK/alone"
E2E_PATH=/usr/bin:/bin start vestro  # neither holds a review
wait_for "Hello ..... please tell me about your problem ."
type_text "review"; send Enter
wait_exit
[ "$(exit_status)" = 2 ] || fail "missing review gave status $(exit_status)"
stty_restored || fail "terminal not restored after the missing review"
wait_for "File not found: review"
echo "vestro missing review: passed"
