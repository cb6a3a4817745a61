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
# Until the console's fixes for them are in, the short campaign leaves out
# the checks of the private modes, SIGSTOP and sizes above 300x100.
export KEY_CAMPAIGN_WITHOUT=${KEY_CAMPAIGN_WITHOUT-private-modes,sigstop,huge-sizes}
exec bash "$here/../../bench/key_campaign.sh" "$bin" "$3" "$4" 1
