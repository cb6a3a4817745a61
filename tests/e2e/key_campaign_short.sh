#!/usr/bin/env bash
# A short random-key campaign of one program (bench/key_campaign.sh), against
# the sanitizer build when all its programs are there, else against this one.
#   key_campaign_short.sh THIS_BIN SANITIZER_BIN PROGRAM KEYS
set -euo pipefail
bin=$1
for p in aviorn vestro kaldr2 menu review; do
  [ -x "$2/$p" ] || { echo "no sanitizer build of $p: the campaign runs against $1"; break; }
  bin=$2
done
here=$(cd "$(dirname "$0")" && pwd)
# The check of the private modes is left out here until the menu of the
# sanitizer build, stopped by Ctrl-Z while it runs a program, leaves the
# alternate screen every time (bench/key_campaign.sh runs every check).
export KEY_CAMPAIGN_WITHOUT=${KEY_CAMPAIGN_WITHOUT-private-modes}
exec bash "$here/../../bench/key_campaign.sh" "$bin" "$3" "$4" 1
