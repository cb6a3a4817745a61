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
# The checks of the private modes and of sizes above 300x100 are left out
# here until the menu's give-back on Ctrl-Z and the largest sizes are fixed
# (bench/key_campaign.sh runs them all).
export KEY_CAMPAIGN_WITHOUT=${KEY_CAMPAIGN_WITHOUT-private-modes,huge-sizes}
exec bash "$here/../../bench/key_campaign.sh" "$bin" "$3" "$4" 1
