#!/usr/bin/env bash
# The launcher from end to end: it starts vestro, whose "quit" deletes the
# idea log and comes back to the menu; the pointer and ENTER start a
# program; ESCAPE leaves with status 0. Every other end of a program comes
# back to the menu too: the airline game's item 4 and its quit, the
# analysis tool's option 3, vestro's hand-over to review and the review's
# to the menu; one menu throughout, which ESCAPE then leaves at once.
source "$(dirname "$0")/lib.sh" "$1"

start menu
wait_for "DECISION MAKING AND CREATIVE PROBLEM SOLVING"
screen_row 8 | grep -qF "=>  1.  AVIORN" || fail "pointer on the first item"
screen_row 14 | grep -qF "4.  QUIT     Leave the suite" || fail "no review item without a log"

send 2
wait_for "please tell me about your problem"
type_text "quit"; send Enter
wait_for "DECISION MAKING AND CREATIVE PROBLEM SOLVING"
[ ! -e "$WORK/idea" ] || fail "quit left the idea log behind"
screen_row 14 | grep -qF "4.  QUIT" || fail "review offered after quit"

# Down moves the pointer, ENTER starts vestro once more.
send Down
wait_for "=>  2.  VESTRO"
send Enter
wait_for "please tell me about your problem"
type_text "quit"; send Enter
wait_for "DECISION MAKING"

send Escape
wait_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
stty_restored || fail "terminal settings not restored"
cleanup

# One run of the menu through every way a program ends.
source "$(dirname "$0")/lib.sh" "$1"
start menu
wait_for "DECISION MAKING"
back_to_menu() {  # back_to_menu WHAT [ITEMS]
  wait_for "DECISION MAKING AND CREATIVE PROBLEM SOLVING"
  screen_row 8 | grep -qF "=>  1.  AVIORN" || fail "not the menu after $1, pointer on item 1"
  [ ! -s "$WORK/.status" ] || fail "the menu ended after $1 (status $(exit_status))"
  [ "$(pgrep -c -P "$(menu_pid)" 2>/dev/null || true)" = 0 ] || fail "a program still runs under the menu after $1"
}
menu_pid() { "${T[@]}" list-panes -t main -F '#{pane_pid}' | xargs -r pgrep -P | head -1; }

# The airline game: item 4 of its main menu.
send 1
wait_for "Press any key to start"
send x
wait_for "Main menu"
send 4
back_to_menu "aviorn's item 4"

# The airline game: quit in the year, the accounts, a key.
send 1
wait_for "Press any key to start"
send x
wait_for "Main menu"
send 1
wait_for "Monday      1 January"
send q
wait_for "press any key to continue"
send x
back_to_menu "aviorn's quit"

# The analysis tool: option 3.
send 3
wait_for "Press any key to start"
send x
wait_for "3. Terminate"
send Down Down Enter
back_to_menu "kaldr2's option 3"

# The idea generator hands over to review, which hands over to the menu:
# the menu that waits, no second one; the log stays, so the review item shows.
send 2
wait_for "please tell me about your problem"
type_text "my problem is the car"; send Enter
wait_for "Are you sure that you really have defined the problem"
type_text "review"; send Enter
wait_for "The last conversation"
send Escape
back_to_menu "vestro's review"
screen_row 14 | grep -qF "4.  REVIEW" || fail "no review item with the log left"

# And vestro's quit, straight back to the menu.
send 2
wait_for "please tell me about your problem"
type_text "quit"; send Enter
back_to_menu "vestro's quit"

# One menu: ESCAPE leaves the suite at once, with status 0.
send Escape
wait_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status) after ESCAPE"
stty_restored || fail "terminal settings not restored"
cleanup

# A signal that ends the menu ends the program it runs too: nothing is left
# on the terminal without the menu.
source "$(dirname "$0")/lib.sh" "$1"
start menu
wait_for "DECISION MAKING"
send 1
wait_for "Press any key to start"
menu=$("${T[@]}" list-panes -t main -F '#{pane_pid}' | xargs -r pgrep -P | head -1)
game=$(pgrep -P "$menu" | head -1)
[ -n "$game" ] || fail "no program under the menu"
kill -TERM "$menu"
wait_exit
[ "$(exit_status)" = 143 ] || fail "the menu ended with status $(exit_status) on SIGTERM"
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.05; done
! kill -0 "$game" 2>/dev/null || fail "the program outlived the menu"
cleanup

# Started alone, vestro's quit hands over to a menu of its own, as always;
# a marker left in the environment by no waiting menu changes nothing.
source "$(dirname "$0")/lib.sh" "$1"
start_cmd "TEACHING_SUITE_MENU=1 $BIN/vestro"
wait_for "please tell me about your problem"
type_text "quit"; send Enter
wait_for "DECISION MAKING AND CREATIVE PROBLEM SOLVING"
send Escape
wait_exit
[ "$(exit_status)" = 0 ] || fail "the menu vestro handed over to ended with status $(exit_status)"
