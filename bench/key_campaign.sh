#!/usr/bin/env bash
# The random-key campaign of one program of the suite, through a real
# pseudo-terminal: random keys (printable, controls, cursor and function keys
# in both forms, mouse and focus reports, bracketed paste, half sequences,
# UTF-8 and invalid bytes), resizes from 1x1 to 300x100 in storms, SIGTSTP
# and SIGCONT pairs (at times SIGTSTP right after SIGCONT) and an ending
# signal (SIGTERM, SIGHUP, SIGINT or Ctrl-C). The programs hand over to each
# other as they do for a user: the folder of the programs is first on PATH,
# and a stand-in lp prints into the working folder.
#
# Checked after each run: no sanitizer report, no hang (a frame within 2 s of
# a resize or a continue, within 5 s of the start; a stop within 2 s of
# SIGTSTP; the end within 2 s of the ending signal; typed keys read within
# 5 s), the terminal's modes as before (also
# while suspended), the exit status as documented (aviorn 1, kaldr2 0, menu
# 0 by their own end; by the ending signal otherwise), the idea log a whole
# number of 70-byte records, nothing written outside the working folder.
# Each fault is reported on a line of its own; the last line is
#   N keys, C crashes, H hangs
# and the exit status is 0 only with no crash and no hang.
#
#   bench/key_campaign.sh BUILD_BIN PROGRAM KEYS [SEED]
#   e.g. bench/key_campaign.sh build-sanitize/bin vestro 20000
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 BUILD_BIN PROGRAM KEYS [SEED]   (BUILD_BIN: e.g. build-sanitize/bin)" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$1/$2" ] || { echo "$0: no program $2 in $1" >&2; exit 2; }
exec python3 "$here/key_campaign.py" "$@"
