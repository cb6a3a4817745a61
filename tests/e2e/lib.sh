# Shared helpers of the end-to-end tests: a private tmux server per test, a
# pane of exactly 80x25, typing, reading the screen and the exit status.
#   source "$(dirname "$0")/lib.sh" "$1"
#   start aviorn            # runs $BIN/aviorn in $WORK, the pane's folder
#   wait_for "Press any key"
#   send x                  # tmux send-keys arguments (Enter, Escape, Up, ...)
#   wait_exit; [ "$(exit_status)" = 1 ]
set -euo pipefail
# The checks count characters and cells, whatever the caller's locale (none
# on a fresh system, where grep would count bytes).
export LC_ALL=C.UTF-8
BIN=$(cd "$1" && pwd)
WORK=$(mktemp -d)
SOCK="e2e-$$-$RANDOM"
T=(tmux -L "$SOCK" -f /dev/null)
cleanup() { "${T[@]}" kill-server >/dev/null 2>&1 || true; rm -rf "$WORK"; }
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; echo "--- screen ---" >&2; screen_text >&2 || true; exit 1; }

# start PROGRAM [ARGS]: the program runs in a login-free shell of its own;
# its exit status and the terminal settings before and after are recorded.
start() {
  local cmd="$*"
  cat > "$WORK/.run.sh" <<RUN
cd "$WORK"
trap : INT
export LANG=C.UTF-8 LC_ALL=C.UTF-8 PATH="${E2E_PATH:-$PATH}"
stty -g > "$WORK/.stty-before"
"$BIN/$cmd"
echo \$? > "$WORK/.status"
stty -g > "$WORK/.stty-after"
sleep 600
RUN
  "${T[@]}" new-session -d -x 80 -y 25 -s main "bash $WORK/.run.sh" \; \
    set -g escape-time 0 \; set -g default-terminal tmux-256color \; set -g status off
  "${T[@]}" resize-window -t main -x 80 -y 25 >/dev/null 2>&1 || true
}

# start_cmd SHELL-COMMAND: as start, for a command line that is not one of the suite's programs.
start_cmd() {
  cat > "$WORK/.run.sh" <<RUN
cd "$WORK"
trap : INT
export LANG=C.UTF-8 LC_ALL=C.UTF-8 PATH="${E2E_PATH:-$PATH}"
stty -g > "$WORK/.stty-before"
$*
echo \$? > "$WORK/.status"
stty -g > "$WORK/.stty-after"
sleep 600
RUN
  "${T[@]}" new-session -d -x 80 -y 25 -s main "bash $WORK/.run.sh" \; \
    set -g escape-time 0 \; set -g status off
}

screen_text() { "${T[@]}" capture-pane -p -t main; }
screen_row() { screen_text | sed -n "${1}p"; }   # row 1..25
send() { "${T[@]}" send-keys -t main "$@"; }
type_text() { "${T[@]}" send-keys -t main -l "$1"; }

# wait_for TEXT [SECONDS]: until the screen shows TEXT.
wait_for() {
  local text=$1 limit=${2:-10} i=0
  while ! screen_text | grep -qF -- "$text"; do
    i=$((i + 1)); [ $i -le $((limit * 20)) ] || fail "timed out waiting for: $text"
    sleep 0.05
  done
}
# wait_cursor_row ROW [SECONDS]: until the terminal's cursor is on ROW
# (1..25): a key whose only sign is the cursor (ESCAPE into a field) has
# been taken, so that what is typed next is not read with it.
wait_cursor_row() {
  local row=$1 limit=${2:-10} i=0
  while [ "$("${T[@]}" display -p -t main '#{cursor_y}')" != $((row - 1)) ]; do
    i=$((i + 1)); [ $i -le $((limit * 20)) ] || fail "timed out waiting for the cursor on row $row"
    sleep 0.05
  done
}
wait_gone() {
  local text=$1 limit=${2:-10} i=0
  while screen_text | grep -qF -- "$text"; do
    i=$((i + 1)); [ $i -le $((limit * 20)) ] || fail "timed out waiting for '$text' to go"
    sleep 0.05
  done
}
wait_exit() {
  local limit=${1:-10} i=0
  while [ ! -s "$WORK/.status" ]; do
    i=$((i + 1)); [ $i -le $((limit * 20)) ] || fail "program did not end"
    sleep 0.05
  done
  i=0
  while [ ! -s "$WORK/.stty-after" ]; do
    i=$((i + 1)); [ $i -le 100 ] || fail "terminal settings were not read after the end"
    sleep 0.05
  done
}
exit_status() { cat "$WORK/.status"; }
stty_restored() { cmp -s "$WORK/.stty-before" "$WORK/.stty-after"; }

# kaldr2, from its options menu: option 1, the four dimensions Material,
# Shape, Size and Users, none changed; ends at the first attribute list.
kaldr2_enter_dimensions() {
  send Enter
  wait_for "Enter first dimension"
  for name in Material Shape Size Users; do
    type_text "$name"; send Enter
  done
  wait_for "Do you want to change any of these dimensions? Y/N"
  send n
  wait_for "Use UP and DOWN keys to select attributes"
}
