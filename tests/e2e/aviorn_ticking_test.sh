#!/usr/bin/env bash
# aviorn's ticks in a real terminal: input that is not yet a whole key (a
# lone ESCAPE until its time is up, a sequence cut off after ESC [) changes
# nothing of the pace, neither racing through days nor freezing the game
# afterwards; and the day's last count (1000 x speed + 1) reaches the
# terminal before " WAIT " covers it.
source "$(dirname "$0")/lib.sh" "$1"
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C.UTF-8

day() { screen_row 1 | awk '{print $3}'; }   # "List1    Tuesday     2 January ..." in January

start aviorn
: > "$WORK/out"
"${T[@]}" pipe-pane -o -t main "cat >> '$WORK/out'"
"${T[@]}" respawn-pane -k -t main "bash $WORK/.run.sh"
wait_for "Press any key to start"
send Space
wait_for "Main menu"
send 1
wait_for "Tuesday     2 January" 15

# A day lasts three seconds at speed 1: within one second after the input
# the date moves on by one day at most, and within five it moves at all.
for input in "Escape" "-H 1b 5b" "-H 1b 5b 31 3b"; do
  before=$(day)
  send $input
  sleep 1
  after=$(day)
  [ $((after - before)) -le 1 ] || fail "input '$input' on day $before: day $after one second later"
  wait_for "$(printf '%-11s%2d January' "$(date -d "2024-01-$((after + 1))" +%A)" $((after + 1)))" 5
done

# The last count before every WAIT but the first (the game's first tick
# ends day 1 at once): 1001.
i=0
while [ "$(python3 "$here/recorded_field.py" "$WORK/out" 1 64 14 | grep -c WAIT)" -lt 3 ]; do
  i=$((i + 1)); [ $i -le 200 ] || fail "fewer than three day ends recorded"
  sleep 0.05
done
last=$(python3 "$here/recorded_field.py" "$WORK/out" 1 64 14 | grep -B1 WAIT | grep -v -e WAIT -e '^--$' | tail -n +2)
[ -n "$last" ] || fail "no count recorded before WAIT"
while read -r count; do
  [ "$count" = 1001 ] || fail "the count before WAIT was '$count', not 1001"
done <<< "$last"

# A terminal made too small while the game ticks shows the size notice and
# nothing of the game until it is large enough again.
"${T[@]}" resize-window -t main -x 60 -y 20
wait_for "Please make this terminal at least 80 columns by 25 rows."
sleep 0.5
screen_text | grep -q -e Speed -e "Other destinations" -e Accounts && fail "the game drawn on a terminal too small"
"${T[@]}" resize-window -t main -x 80 -y 25
wait_for "Cumulative Figures"
