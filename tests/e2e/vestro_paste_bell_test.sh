#!/usr/bin/env bash
# A paste past the end of vestro's line (199 characters) rings the bell once,
# keys typed one by one past it once each; the line keeps its 199. The bells
# are counted in the program's recorded output.
source "$(dirname "$0")/lib.sh" "$1"
bells() { tr -d -c '\a' < "$WORK/.out" | wc -c; }
wait_bells() {  # until at least $1 bells have rung
  local i=0
  while [ "$(bells)" -lt "$1" ]; do
    i=$((i + 1)); [ $i -le 200 ] || fail "$(bells) bells, not $1"
    sleep 0.05
  done
}

start vestro
wait_for "please tell me about your problem"
"${T[@]}" pipe-pane -O -t main "cat > $WORK/.out"
type_text "$(printf 'abcdefghij%.0s' $(seq 200))"  # 2000 characters at once
send BSpace; type_text "Q"                          # shows once every key before it is taken
wait_for "abcdefghQ"
[ "$(bells)" = 1 ] || fail "a paste rang $(bells) bells"
for n in 2 3 4; do type_text "x"; wait_bells $n; done
send Enter
wait_for "tell me the new definition."
[ "$(bells)" = 4 ] || fail "three keys typed past the end rang $(($(bells) - 1)) bells"
head -c 70 "$WORK/idea" | grep -q "^abcdefghij" || fail "the line not logged"
echo "vestro paste bell: passed"
