#!/usr/bin/env bash
# Remakes the pictures of the teacher's guide from the real programs: each
# program runs in tmux at 80x25, the screen is captured with its colours,
# turned into an HTML page (ansi_to_html.py) and photographed by headless
# chromium into docs/images/.
#   docs/tools/shoot.sh [BIN] [SCENE...]
# BIN is the folder of the built programs (build/bin by default); SCENE is
# aviorn, aviorn-fired, aviorn-year, vestro or kaldr2 (all by default).
# aviorn-fired waits for the firing, about two minutes of simulated days;
# aviorn-year plays a whole year, about 20 minutes.
# Needs tmux, python3, chromium and fonts-dejavu-core.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
images=$(cd "$here/.." && pwd)/images
BIN=$(cd "${1:-build/bin}" && pwd)
shift || true
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=(aviorn aviorn-fired aviorn-year vestro kaldr2)

work=$(mktemp -d)
sock="guide-$$"
T=(tmux -L "$sock" -f /dev/null)
cleanup() { "${T[@]}" kill-server >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$images" "$work/run"

start() {
  "${T[@]}" kill-server >/dev/null 2>&1 || true
  "${T[@]}" new-session -d -x 80 -y 25 -s main \
    "cd '$work/run' && LANG=C.UTF-8 LC_ALL=C.UTF-8 '$BIN/$1'; sleep 600" \; \
    set -g escape-time 0 \; set -g status off \; set -g default-terminal tmux-256color
}
screen() { "${T[@]}" capture-pane -p -t main; }
send() { "${T[@]}" send-keys -t main "$@"; }
type_text() { "${T[@]}" send-keys -t main -l "$1"; }
wait_for() {
  local limit=${2:-20} i=0
  until screen | grep -qF -- "$1"; do
    i=$((i + 1))
    [ $i -le $((limit * 20)) ] || { echo "timed out waiting for: $1" >&2; screen >&2; exit 1; }
    sleep 0.05
  done
}
# A screen stays put for a moment (the programs draw in bursts); aviorn's
# tick counter, top right, runs on and is left out of the comparison.
steady() { screen | sed '1s/^\(.\{63\}\).*/\1/'; }
settle() {
  local before after
  before=$(steady); sleep 0.3; after=$(steady)
  while [ "$before" != "$after" ]; do before=$after; sleep 0.3; after=$(steady); done
}

# snap NAME: docs/images/NAME.png from the screen as it stands.
snap() {
  settle
  "${T[@]}" capture-pane -e -p -N -t main > "$work/$1.ans"
  screen > "$work/$1.txt"
  python3 "$here/ansi_to_html.py" < "$work/$1.ans" > "$work/$1.html"
  local profile="$work/chromium-$1"
  mkdir "$profile"
  local sandbox=()
  [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
  chromium --headless --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --hide-scrollbars "${sandbox[@]}" \
    --user-data-dir="$profile" --window-size=964,600 \
    --screenshot="$images/$1.png" "file://$work/$1.html" >/dev/null 2>&1
  [ -n "${SHOOT_TEXT:-}" ] && cp "$work/$1.txt" "$SHOOT_TEXT/$1.txt"
  echo "docs/images/$1.png"
}

scene_aviorn() {
  start aviorn
  wait_for "Press any key to start"; snap aviorn-title
  send x; wait_for "Main menu"; snap aviorn-menu
  send 1
  wait_for "8 January" 60; snap aviorn-route-page
  send 7; wait_for "TAB : new list"; send Space Space; snap aviorn-route-picker
  send Enter; wait_for "Enter new price"; type_text "99"; send Enter
  wait_for "press any key to continue"; snap aviorn-price
  send x; wait_for "Previous Data"
  send 9; wait_for "TAB : new list"; send Enter; wait_for "Enter the option you require"
  send f; wait_for "5 most recent periods"; snap aviorn-previous-data
  send x; wait_for "Previous Data"
  send a; wait_for "press any key to continue"; snap aviorn-accounts
  send x; wait_for "Previous Data"
  send h; wait_for "Help Screen  (1)"; snap aviorn-help
  send x x x x; wait_for "Previous Data"
  send i; wait_for "Abbreviations and Seats"; snap aviorn-abbreviations
  send x
}

scene_aviorn-fired() {
  start aviorn
  wait_for "Press any key to start"; send x; wait_for "Main menu"; send 1
  wait_for "You have been fired" 400; snap aviorn-fired
}

# A year to its end: promotion 1000 on every route on 5 January (typed into
# the promotion dialog while a day lasts 100 times as long), then 360 days at
# speed 1, about 18 minutes.
scene_aviorn-year() {
  start aviorn
  wait_for "Press any key to start"; send x; wait_for "Main menu"; send 1
  wait_for "4 January" 60
  set_speed 100
  wait_for "5 January" 60
  local r k
  for r in $(seq 0 59); do
    send 8; wait_for "TAB : new list"
    for ((k = 0; k < r / 5; k++)); do send Tab; done
    for ((k = 0; k < r % 5; k++)); do send Space; done
    send Enter; wait_for "Enter new amount"; type_text 1000; send Enter
    wait_for "press any key to continue"; send x; wait_for "Previous Data"
  done
  set_speed 1
  wait_for "You have completed a year's trading" 1500; snap aviorn-year-completed
}

set_speed() {
  send e; wait_for "CHANGE THE SPEED TO"; type_text "$1"; send Enter
  wait_for "press any key to continue"; send x; wait_for "Previous Data"
}

scene_vestro() {
  start vestro
  wait_for "please tell me about your problem"; snap vestro-start
  local replies=(
    "Our students leave the library by five and never come back in the evening."
    "yes"
    "longer opening hours"
    "none"
    "a library that students want to stay in"
    "the building is cold and the chairs are hard"
    "ask the students what would bring them back"
    "we could serve coffee and have a quiet warm corner"
    "I need more money for the heating"
  )
  for r in "${replies[@]}"; do
    type_text "$r"; send Enter; sleep 0.4
    # The conversation area scrolls; with SHOOT_TEXT set, each state of it is kept.
    [ -z "${SHOOT_TEXT:-}" ] || { screen | sed -n 5,10p; echo ----; } >> "$SHOOT_TEXT/vestro-transcript.txt"
  done
  snap vestro-conversation
}

scene_kaldr2() {
  start kaldr2
  wait_for "Press any key to start"; snap kaldr2-title
  send x; wait_for "Use arrow keys to select and press ENTER"; snap kaldr2-menu
  send Enter; wait_for "Enter first dimension"
  for name in Material Shape Size Users; do type_text "$name"; send Enter; sleep 0.2; done
  wait_for "Do you want to change any of these dimensions? Y/N"; send n
  wait_for "Use UP and DOWN keys to select attributes"
  # Set 1: a suggested word for the material, the rest typed.
  send Down Down; snap kaldr2-suggestions
  send Enter
  for word in round pocket-sized "nine-year-olds" cardboard tube "family pack" teachers \
              glass flat huge "sports teams"; do
    wait_for "Press ESCAPE to keep"; send Escape; wait_for "Use UP and DOWN keys"
    send Escape; type_text "$word"; send Enter
  done
  wait_for "Press ESCAPE to keep"; send Escape; wait_for "Use UP and DOWN keys"
  send Escape; type_text "999"; send Enter
  wait_for "The dimensions you entered were:"; snap kaldr2-review-start
  # Keep the first combination, then look for others.
  send Down Down Down Down Enter; wait_for "ideas kept now  1"
  send Up Up Right; wait_for "Size : family pack"
  send Up Up Right; wait_for "Material : cardboard"
  send Down Down Down Down Enter; wait_for "ideas kept now  2"
  send Down; wait_for "Enter choice"; send Enter; wait_for "Rephrase :"
  type_text "dried-fruit tubes teachers buy for the class"; send Enter
  send Up Up Right; wait_for "Users : teachers"
  snap kaldr2-review
  send Down Down Down Down Down; send Enter
  wait_for "To review selections select screen or printer"; send Enter
  wait_for "press any key to start again"; snap kaldr2-ideas
  send x
}

for s in "${scenes[@]}"; do "scene_$s"; done
