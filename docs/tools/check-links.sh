#!/usr/bin/env bash
# The teacher's guide's pictures and in-page links all lead somewhere:
# every images/NAME it shows is in docs/images, every picture there is
# shown, and every #anchor names one of its headings (GitHub's rule: lower
# case, punctuation dropped, blanks as hyphens).
#   docs/tools/check-links.sh [GUIDE]
set -euo pipefail
guide=${1:-$(dirname "$0")/../teachers-guide.md}
docs=$(cd "$(dirname "$guide")" && pwd)
status=0

shown=$(grep -o '](images/[^)]*)' "$guide" | sed 's/^](//; s/)$//' | sort -u)
for img in $shown; do
  [ -f "$docs/$img" ] || { echo "the guide shows $img, which is not in docs/images" >&2; status=1; }
done
for f in "$docs"/images/*.png; do
  name=images/$(basename "$f")
  case $name in images/classroom-*) continue ;; esac  # the classroom's own pictures
  grep -qxF "$name" <<<"$shown" || { echo "$name is not shown in the guide" >&2; status=1; }
done

anchors=$(grep -E '^#{1,6} ' "$guide" | sed -E 's/^#+ //' | tr 'A-Z' 'a-z' |
          sed -E 's/[^a-z0-9 _-]//g; s/ /-/g' | sort -u)
for a in $(grep -o '](#[^)]*)' "$guide" | sed 's/^](#//; s/)$//' | sort -u); do
  grep -qxF "$a" <<<"$anchors" || { echo "the link #$a names no heading" >&2; status=1; }
done
exit $status
