#!/usr/bin/env bash
# The terminal as it was when the suite ends: the menu's last give-back is
# the last word, with the shell's screen (not the alternate one) and its
# cursor shown, and the shell's modes. After each program the menu ran and
# left again, and after a Ctrl-\ that ends the program the menu runs (and
# with it the menu).
source "$(dirname "$0")/lib.sh" "$1"

# Steps, ';' between: k:KEYS sends keys, t:TEXT types text, w:TEXT waits for it.
play() {
  local step
  IFS=';' read -ra steps <<< "$1"
  for step in "${steps[@]}"; do
    case "$step" in
      k:*) send ${step#k:} ;;
      t:*) type_text "${step#t:}" ;;
      w:*) wait_for "${step#w:}" 10 ;;
    esac
  done
}
given_back() {  # given_back WHAT EXPECTED-STATUS
  wait_exit
  [ "$(exit_status)" = "$2" ] || fail "$1: the menu ended with status $(exit_status), not $2"
  local modes
  modes=$("${T[@]}" display -p -t main '#{alternate_on} #{cursor_flag}')
  [ "$modes" = "0 1" ] || fail "$1: alternate screen and cursor shown are '$modes', not '0 1'"
  stty_restored || fail "$1: terminal settings not restored"
}

# program | from the menu to the program | from the program back to the menu
while IFS='|' read -r program enter leave; do
  for how in leave quit-key; do
    cleanup
    source "$(dirname "$0")/lib.sh" "$1"
    for i in $(seq 3); do printf '%-70s' "record number $i"; done > "$WORK/idea"  # the menu offers review
    start menu
    wait_for "DECISION MAKING"
    play "$enter"
    if [ "$how" = leave ]; then
      play "$leave;w:DECISION MAKING;k:Escape"
      given_back "$program left, then ESCAPE" 0
    else
      send 'C-\'
      given_back "Ctrl-\\ in $program" 131
    fi
  done
done <<'TABLE'
aviorn|k:1;w:Press any key to start;k:x;w:Main menu|k:4
vestro|k:2;w:please tell me about your problem|t:quit;k:Enter
kaldr2|k:3;w:Press any key to start;k:x;w:3. Terminate|k:Down Down Enter
review|k:4;w:The last conversation|k:q
TABLE
echo PASS
