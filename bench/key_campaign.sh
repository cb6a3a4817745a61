#!/usr/bin/env bash
# The random-key campaign of one program of the suite, through a real
# pseudo-terminal: random keys (printable, controls, cursor and function keys
# in both forms, mouse and focus reports, bracketed paste, half sequences,
# UTF-8 and invalid bytes), resizes in storms from 1x1 to 300x100 and at
# times to 1000, 10000 or 65535 rows or columns, SIGTSTP and SIGCONT pairs
# (at times SIGTSTP right after SIGCONT) and SIGSTOP and SIGCONT pairs, as a
# job-control shell sends them, and an ending signal (SIGTERM, SIGHUP, SIGINT
# or Ctrl-C), with TERM one of xterm-256color, vt100, linux and screen. The
# programs hand over to each other as they do for a user: the folder of the
# programs is first on PATH, and a stand-in lp prints into the working folder.
#
# Checked after each run: no sanitizer report, no hang, the terminal's modes
# as before and the alternate screen left with the cursor shown (also while
# suspended by SIGTSTP), the program's own modes set again after every
# continue (keys unechoed, Ctrl-S a key), the exit status as documented
# (aviorn 1, kaldr2 0, menu 0 by their own end; by the ending signal
# otherwise), the idea log a whole number of 70-byte records, nothing written
# outside the working folder. A hang is judged by progress, so that a loaded
# machine does not make one: a frame, a stop, an end or the typed keys read
# that do not come while the program's processes are idle for 5 s (none
# runnable, no processor time spent, nothing written), spend 20 s of
# processor time, or 120 s in all. KEY_CAMPAIGN_WITHOUT=CHECK,... leaves out
# checks: private-modes, sigstop, huge-sizes, terms.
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
