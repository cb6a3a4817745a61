#!/usr/bin/env bash
# What the user saw is what is kept: a Tab typed in vestro's whole lines and
# items shows as a blank and is logged as one, and an item's quotes go only
# when the whole item is one quoted text; review shows the log as typed.
source "$(dirname "$0")/lib.sh" "$1"

start vestro
wait_for "please tell me about your problem"
type_text "sales"; send Tab; type_text "are falling"; send Enter
wait_for "tell me the new definition."
type_text "yes"; send Enter
wait_for "there are none enter"
type_text "none"; send Enter
wait_for "Tell me about that."
type_text '"Metal" box for "kids"'; send Enter
wait_for "main barrier"
type_text '"money, time"'; send Enter
wait_for "if you do not know."
send Tab; type_text "learn"; send Tab; type_text "more"; send Tab; send Enter
wait_for "idea you can think up"
type_text "review"; send Enter

wait_for "The last conversation"
screen_row 4 | grep -qF "║    1  sales are falling " || fail "record 1: the Tab as a blank"
screen_row 5 | grep -qF '║    2  "Metal" box for "kids" ' || fail "record 2: quotes as typed"
screen_row 6 | grep -qF "║    3  money, time " || fail "record 3: one quoted text"
screen_row 7 | grep -qF "║    4  learn more " || fail "record 4: Tabs as blanks, the ends dropped"
screen_text | grep -qF "○" && fail "a Tab shown as a character"
tr -d -c '\t' < "$WORK/idea" | cmp -s - /dev/null || fail "a Tab in the idea log"
head -c 70 "$WORK/idea" | grep -q "^sales are falling *$" || fail "record 1 in the log"
send Escape
wait_for "DECISION MAKING AND CREATIVE PROBLEM SOLVING"
send Escape
wait_exit
echo "Tab and quotes: passed"
