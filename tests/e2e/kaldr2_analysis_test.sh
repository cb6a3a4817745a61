#!/usr/bin/env bash
# kaldr2 in a real terminal: the title screen and the options menu, a short
# analysis with two attributes per dimension, two ideas kept, the ideas on
# the screen, the fresh title screen, option 3 and exit status 0.
source "$(dirname "$0")/lib.sh" "$1"

start kaldr2
wait_for "Press any key to start"
[ "$(screen_row 1)" = "╔$(printf '═%.0s' $(seq 35))╗╔$(printf '═%.0s' $(seq 39))╗" ] || fail "top of the title boxes"
screen_row 6 | grep -qF "║    KALDRO   is a creative         ║║      Kaldro   is an analytical" || fail "title text"
screen_row 22 | grep -qF "║  Press any key to start           ║" || fail "start line"
screen_row 16 | grep -qF "««««»»»»»▀»»»»»»»»»»▀»»»»»»»»»»" || fail "the picture"
colours=$("${T[@]}" capture-pane -p -e -t main)
grep -qF $'\e[44m' <<<"$colours" || grep -qF $'\e[48;5;4m' <<<"$colours" || grep -qF $'\e[48;2;' <<<"$colours" || fail "no blue background"

send x
wait_for "Use arrow keys to select and press ENTER"
screen_row 18 | grep -qF "║    =>1. Generate New Insights" || fail "menu pointer"
screen_row 13 | grep -qF "K A L D R O" || fail "menu name"

kaldr2_enter_dimensions
screen_row 22 | grep -qF "so far you have generated  0" || fail "the counter"
screen_row 17 | grep -qF "║     => " || fail "the pointer on the first word"

# Set 1: dimension 1 from the words (the second word), the others typed.
send Down; send Enter
wait_for "Press ESCAPE to keep existing lists of words"
send Enter; wait_for "Use UP and DOWN keys"; send Escape; wait_cursor_row 9; type_text "round"; send Enter
wait_for "Press ESCAPE to keep"
send Escape; wait_for "Use UP and DOWN keys"; send Escape; wait_cursor_row 9; type_text "huge"; send Enter
wait_for "Press ESCAPE to keep"
send Escape; wait_for "Use UP and DOWN keys"; send Escape; wait_cursor_row 9; type_text "children"; send Enter
# Set 2, all typed.
for word in metal pyramid tiny adults; do
  wait_for "Press ESCAPE to keep"
  send Escape; wait_for "Use UP and DOWN keys"; send Escape; wait_cursor_row 9; type_text "$word"; send Enter
done
wait_for "so far you have generated  1"
send Escape; wait_for "Use UP and DOWN keys"; send Escape; wait_cursor_row 9; type_text "999"; send Enter

wait_for "The dimensions you entered were:"
screen_row 4 | grep -qF "    Material Shape Size Users" || fail "the dimension names"
screen_row 9 | grep -qF "║   Shape : round" || fail "the combination"
screen_row 8 | grep -qF "<=" || fail "the choice pointer"
# Keep the first combination; move dimension 3 on and keep again.
send Down; send Down; send Down; send Down; send Enter
wait_for "ideas kept now  1"
send Up; send Up; send Right
wait_for "Size : tiny"
send Down; send Down; send Enter
wait_for "ideas kept now  2"
send Down; send Down; send Enter
wait_for "To review selections select screen or printer"
send Enter
wait_for "press any key to start again - you may exit at the menu screen."
[ "$(screen_row 1)" = "$(printf '*%.0s' $(seq 77))" ] || fail "the row of asterisks"
[ -z "$(screen_row 2)" ] || fail "row 2 not empty"
screen_row 3 | grep -qE "^[a-z -]+ round huge children$" || fail "first idea"
screen_row 4 | grep -qE "^[a-z -]+ round tiny children$" || fail "second idea"

send x
wait_for "Press any key to start"
send x
wait_for "Use arrow keys to select and press ENTER"
send Down; send Down; send Down; send Enter
wait_exit
[ "$(exit_status)" = 0 ] || fail "option 3 gave status $(exit_status)"
stty_restored || fail "terminal not restored"
echo "kaldr2 analysis: passed"
