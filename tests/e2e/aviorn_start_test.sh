#!/usr/bin/env bash
# aviorn in tmux: the title screen with its box characters, a key brings the
# main menu, "4" ends with exit status 1 and the terminal as it was.
source "$(dirname "$0")/lib.sh" "$1"

start aviorn
wait_for "Press any key to start"
[ "$(screen_row 1)" = "╔═══════════════════════════════════╗╔═══════════════════════════════════════╗" ] || fail "top row of the title boxes"
[ "$(screen_row 3)" = "║     AVIORN                        ║║                                       ║" ] || fail "row 3 of the title"
[ "$(screen_row 16)" = "║                                   ║║    ««««»»»»»▀»»»»»»»»»»▀»»»»»»»»»»    ║" ] || fail "the aircraft"
[ "$(screen_row 23)" = "╚═══════════════════════════════════╝╚═══════════════════════════════════════╝" ] || fail "bottom row of the title boxes"
screen_row 22 | grep -qF "║  Press any key to start           ║" || fail "prompt of the title"

send z
wait_for "Main menu"
screen_row 14 | grep -qx "                                  Main menu *" || fail "menu title at column 35"
screen_row 16 | grep -q "^                   1. Review Flights            2. Set speed" || fail "menu row 16"
screen_row 17 | grep -q "^                   3. Instructions              4. Quit" || fail "menu row 17"
screen_text | grep -q "AVIORN" && fail "the title is still shown"

send 4
wait_exit
[ "$(exit_status)" = 1 ] || fail "exit status $(exit_status), not 1"
stty_restored || fail "terminal settings not restored"
echo "ok"
