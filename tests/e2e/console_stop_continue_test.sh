#!/usr/bin/env bash
# Stopped by SIGSTOP (no handler runs) and continued by a job-control
# shell's fg: the shell put its own modes back meanwhile, and each program
# takes its own again at the continue, so that Ctrl-S is a key (no freeze of
# the screen) and keys need no ENTER.
source "$(dirname "$0")/lib.sh" "$1"

# A log of 30 records for review, so that Down has somewhere to go.
for i in $(seq 30); do printf '%-70s' "record number $i"; done > "$WORK/idea"

cat > "$WORK/.rc" <<RC
PS1='$ '
cd "$WORK"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
RC

field() { awk -v n="$1" '{ sub(/^.*\) /, ""); print $(n - 2) }' "/proc/$pid/stat"; }  # fields of stat after the name
until_true() { local i=0; until "$@"; do i=$((i + 1)); [ $i -le 1000 ] || return 1; sleep 0.01; done; }
stopped() { [ "$(field 3)" = T ]; }
running_in_front() { [ "$(field 3)" != T ] && [ "$(field 8)" = "$(field 5)" ]; }
modes_are() { [ "$(stty -g -F "$tty")" = "$1" ]; }

# program | what it shows when ready | keys after Ctrl-S | what they show (!: what they take away)
while IFS='|' read -r program ready keys after; do
  "${T[@]}" kill-server >/dev/null 2>&1 || true
  T=(tmux -L "$SOCK-$program" -f /dev/null)  # a server of its own: the last one may still be going
  "${T[@]}" new-session -d -x 80 -y 25 -s main "bash --norc --noprofile --noediting -i" \; set -g status off
  tty=$("${T[@]}" display -p -t main '#{pane_tty}')
  wait_for 'bash-'
  type_text "source $WORK/.rc"; send Enter
  rm -f "$WORK/.pid"
  type_text "sh -c 'echo \$\$ > .pid; exec $BIN/$program'"; send Enter
  wait_for "$ready" 10
  pid=$(cat "$WORK/.pid")
  own=$(stty -g -F "$tty")

  kill -STOP "$pid"
  wait_for "Stopped" 10
  until_true stopped || fail "$program: not stopped"
  until_true eval '[ "$(stty -g -F "$tty")" != "$own" ]' || fail "$program: the shell did not put its modes back"

  type_text "fg"; send Enter
  until_true running_in_front || fail "$program: fg did not bring it back"
  until_true modes_are "$own" || fail "$program: its modes not set again after the continue: $(stty -F "$tty")"
  send C-s
  [ -n "$keys" ] && send $keys
  if [ "${after#!}" != "$after" ]; then wait_gone "${after#!}" 5; else wait_for "$after" 5; fi
  kill -KILL "$pid"
  echo "ok: $program"
done <<'TABLE'
aviorn|Press any key to start||Main menu
kaldr2|Press any key to start||Use arrow keys to select
vestro|please tell me about your problem|a b c|abc
menu|DECISION MAKING|Down|=>  2.  VESTRO
review|record number 1|Down|!record number 1 
TABLE
echo PASS
