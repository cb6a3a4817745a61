#!/usr/bin/env bash
# kaldr2's typed entries in a real terminal: refused entries ("Redo from
# start") at a dimension name, at the number of a dimension and at an own
# attribute leave the work screen's frame whole, rows 1 and 24 included;
# entries are cut to their fields; a Tab is kept as the blank it showed and
# quotes as typed; 20 long rephrases are all seen on the output screen.
source "$(dirname "$0")/lib.sh" "$1"

TOP="╔$(printf '═%.0s' $(seq 76))╗"
BOTTOM="╚$(printf '═%.0s' $(seq 76))╝"
frame_whole() {  # $1: where
  [ "$(screen_row 1 | sed 's/ *$//')" = "$TOP" ] || fail "row 1 is not the frame ($1)"
  [ "$(screen_row 24 | sed 's/ *$//')" = "$BOTTOM" ] || fail "row 24 is not the frame ($1)"
  screen_row 14 | grep -qF "╔══" || fail "the lower box's top ($1)"
  screen_row 3 | grep -qF "╚══" || fail "the title box's bottom ($1)"
  for r in 7 9; do screen_row $r | grep -qE '^▒▒.{15}▒▒.{15}▒▒.{15}▒▒.{16}▒{9}' || fail "row $r's cells ($1)"; done
}

# refuse TEXT: typed, refused with "Redo from start" and blanked again.
refuse() {
  type_text "$1"; wait_for "$1"; send Enter; wait_gone "$1"
  wait_for "Redo from start"
}

start kaldr2
wait_for "Press any key to start"
send x
wait_for "Use arrow keys to select and press ENTER"
send Enter
wait_for "Enter first dimension"

# Three refusals at the first name: read again in place, the frame whole.
for i in 1 2 3; do refuse "long, narrow"; done
frame_whole "refused names"
screen_row 22 | grep -qF "║   Redo from start" || fail "the refusal under the prompt"
screen_row 7 | grep -qE '^▒▒ {15}▒▒' || fail "the refused name not blanked"
type_text "Material and more of it"; send Enter  # cut to 14 letters
wait_for "Enter second dimension"
screen_row 22 | grep -qF "Redo from start" && fail "the refusal stays"
screen_row 7 | grep -qE '^▒▒Material and m ▒▒' || fail "the name cut to its cell"
for name in Shape Size Users; do type_text "$name"; send Enter; done
wait_for "Do you want to change any of these dimensions? Y/N"

# Three refusals at the number of a dimension, then 5 to go on.
send y
wait_for "Which dimension ? - type in the number :?"
for i in 1 2 3; do refuse "two"; done
frame_whole "refused numbers"
screen_row 21 | grep -qF "Which dimension ? - type in the number :?" || fail "the question moved"
type_text "5"; send Enter
wait_for "Use UP and DOWN keys to select attributes"
frame_whole "the first attribute step"

# An own attribute refused three times, then one with a Tab.
send Escape; wait_cursor_row 9
for i in 1 2 3; do refuse "long, narrow"; done
frame_whole "refused attributes"
type_text "metal"; send Tab; type_text "box"; send Enter
for word in pyramid huge children 999; do
  wait_for "Press ESCAPE to keep"
  send Escape; wait_for "Use UP and DOWN keys"; send Escape; wait_cursor_row 9; type_text "$word"; send Enter
done
wait_for "The dimensions you entered were:"
screen_row 8 | grep -qF "║   Material and m : metal box " || fail "the attribute with its Tab as a blank"

# 20 long rephrases, each with a Tab and quotes: 145 characters, two rows.
idea() {  # $1: number; the idea as kept
  local head
  head=$(printf '"Metal" box for "kids" %02d ' "$1")
  printf '%s%s' "$head" "$(printf 'abcdefghij%.0s' $(seq 15) | cut -c1-$((145 - ${#head})))"
}
send Down; send Down; send Down; send Down; send Down
for n in $(seq 1 20); do
  wait_for "Enter choice"
  send Enter
  wait_for "Rephrase :"
  text=$(idea "$n")
  type_text '"Metal" box'; send Tab; type_text "${text:12}"; type_text "more beyond the field"
  send Enter
  [ "$n" = 20 ] || wait_gone "Rephrase :"
done
wait_for "To review selections select screen or printer"
send Enter

# The screen output: every idea whole on a page, rows 1 and 2 the heading.
page_text() { for r in $(seq 3 22); do printf '%-80s' "$(screen_row "$r")"; done; }
wait_for "Press any key to continue"
seen=""
for page in 1 2; do
  [ "$(screen_row 1)" = "$(printf '*%.0s' $(seq 77))" ] || fail "the asterisks on page $page"
  screen_row 24 | grep -qF "    Press any key to continue" || fail "the pause on page $page"
  text=$(page_text)
  grep -qF "Press any key" <<<"$text" && fail "the pause written into an idea"
  for n in $(seq 1 20); do grep -qF -- "$(idea "$n")" <<<"$text" && seen="$seen $n"; done
  send x
  if [ $page = 1 ]; then wait_for '"Metal" box for "kids" 11 '; fi
done
[ "$(echo $seen | wc -w)" = 20 ] || fail "ideas seen at the pauses:$seen"
wait_for "press any key to start again - you may exit at the menu screen."
screen_row 24 | grep -qF "press any key to start again" || fail "the closing message on row 24"
grep -qF -- "$(idea 20)" <<<"$(page_text)" || fail "the last idea under the closing message"
send x
wait_for "Press any key to start"
echo "kaldr2 entries: passed"
