#!/usr/bin/env bash
# The airline game's figures in the teacher's guide, from runs of the model.
#   docs/tools/figures.sh [DRIVER]                 print the tables
#   docs/tools/figures.sh --check DRIVER GUIDE     fail when the guide's tables differ
#   docs/tools/figures.sh --update DRIVER GUIDE    write the tables into the guide
# DRIVER is the strategy runner, build/bin/aviorn_strategies by default. Each
# table stands in the guide between "<!-- figures: NAME -->" and
# "<!-- end of figures -->", in the order the runner prints them.
set -euo pipefail
mode=print
case "${1:-}" in --check|--update) mode=${1#--}; shift ;; esac
driver=${1:-build/bin/aviorn_strategies}
guide=${2:-docs/teachers-guide.md}
[ -x "$driver" ] || { echo "no strategy runner at $driver (build the release preset first)" >&2; exit 2; }

tables=$(mktemp)
trap 'rm -f "$tables" "$tables.guide"' EXIT
"$driver" > "$tables"

in_guide() { awk '/^<!-- figures: /,/^<!-- end of figures -->$/' "$guide"; }

case $mode in
  print) cat "$tables" ;;
  check)
    if ! diff -u --label "$guide" --label "the model now" <(in_guide) "$tables"; then
      echo "The figures in $guide no longer match the model (lines with + are what it gives now)." >&2
      echo "Run: docs/tools/figures.sh --update $driver $guide and review the text around them." >&2
      exit 1
    fi ;;
  update)
    # Replace each marked block, in order, by the runner's block of the same place.
    awk -v tables="$tables" '
      BEGIN { n = 0; while ((getline line < tables) > 0) { if (line ~ /^<!-- figures: /) n++; block[n] = block[n] line "\n" } }
      /^<!-- figures: / { k++; printf "%s", block[k]; skip = 1; next }
      skip && /^<!-- end of figures -->$/ { skip = 0; next }
      !skip { print }
    ' "$guide" > "$tables.guide"
    cat "$tables.guide" > "$guide" ;;
esac
