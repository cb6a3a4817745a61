#!/usr/bin/env bash
# aviorn in tmux: a game started from the menu shows page 1 with the date of
# the first day and its figures; "q" shows the accounts, a key ends with 1.
source "$(dirname "$0")/lib.sh" "$1"

start aviorn
wait_for "Press any key to start"
send Space
wait_for "Main menu"
send 1
wait_for "Monday      1 January"
row1=$(screen_row 1)
case "$row1" in
  "List1    Monday      1 January         Speed       1"*) ;;
  *) fail "row 1: $row1" ;;
esac
screen_row 3 | grep -qx "Route   Price  Profit ROS ROI  Flt Csales  MShare  Seats %Used Cost    Adv. Canc" || fail "heading"
# The first route after the first day: price 95, profit -7 thousand, 5 flights, 150 seats, 85% used.
screen_row 5 | grep -q "^Abrdn   95      -7   -12    -3  5    61     [ 0-9][0-9]     150   85      68    0.1   0" || fail "first route"
screen_row 14 | grep -q "^Dubln  100" || fail "tenth route"
screen_row 16 | grep -q "^ ROS to date  " || fail "options window"
screen_row 23 | grep -q "X.Pause  I.Abbrev./seats" || fail "options window keys"
# The tick counter counts at the top right.
c1=$(screen_row 1 | cut -c64-73) i=0
until [ "$(screen_row 1 | cut -c64-73)" != "$c1" ]; do
  i=$((i + 1)); [ $i -le 200 ] || fail "the tick counter does not move ($c1)"
  sleep 0.05
done

send q
wait_for "press any key to continue"
screen_row 16 | grep -q "^ Total Sales '000 " || fail "accounts summary"
screen_text | sed -n 1,14p | grep -q '[^ ]' && fail "the screen was not cleared for the accounts"
send x
wait_exit
[ "$(exit_status)" = 1 ] || fail "exit status $(exit_status), not 1"
stty_restored || fail "terminal settings not restored"
echo "ok"
