#!/usr/bin/env bash
# The manual pages' dates: a page's .TH line carries the date of its
# source's last change, the same bytes on every build of the same source.
# SOURCE_DATE_EPOCH (as Debian's package builds set it) comes first; then
# the page's last commit in a git clone; then, in a release archive without
# history, the date of the changelog's latest entry.
#   man_dates_test.sh SCRIPT SOURCE-FOLDER
set -uo pipefail
script=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
changelog=$source/cmake/debian/changelog

# dated PAGE OUT [VAR=VALUE...]: the page dated into OUT (gzipped).
dated() {
  local page=$1 out=$2
  shift 2
  env -u SOURCE_DATE_EPOCH "$@" cmake -DPAGE="$page" -DOUT="$out" -DSOURCE_DIR="$(dirname "$page")" \
    -DCHANGELOG="$changelog" -DGZIP="$(command -v gzip)" -P "$script" > "$work/log" 2>&1 ||
    { cat "$work/log"; fail "dating $page failed"; }
}
th() { gzip -dc "$1" | head -1; }

# A page in a clone of its own, committed on a known day.
git init -q "$work/clone"
printf '.TH SAMPLE 6 "" "Teaching suite" "Games and teaching programs"\n.SH NAME\nsample\n' > "$work/clone/sample.6"
git -C "$work/clone" add sample.6
GIT_COMMITTER_DATE="2026-11-05T12:00:00Z" GIT_AUTHOR_DATE="2026-11-05T12:00:00Z" \
  git -C "$work/clone" -c user.name=t -c user.email=t@example.org commit -qm page
dated "$work/clone/sample.6" "$work/a.gz"
dated "$work/clone/sample.6" "$work/b.gz"
[ "$(th "$work/a.gz")" = '.TH SAMPLE 6 "2026-11-05" "Teaching suite" "Games and teaching programs"' ] ||
  fail "the page's date is not its last commit's: $(th "$work/a.gz")"
cmp -s "$work/a.gz" "$work/b.gz" || fail "two builds of the same page differ"
gzip -dc "$work/a.gz" | tail -n +2 | cmp -s - <(tail -n +2 "$work/clone/sample.6") || fail "more than the date changed"

# SOURCE_DATE_EPOCH first: 1767225600 is 2026-01-01.
dated "$work/clone/sample.6" "$work/c.gz" SOURCE_DATE_EPOCH=1767225600
th "$work/c.gz" | grep -q '"2026-01-01"' || fail "SOURCE_DATE_EPOCH not taken: $(th "$work/c.gz")"

# A release archive: no history, the changelog's date.
mkdir "$work/archive"
cp "$work/clone/sample.6" "$work/archive/"
expected=$(date -u -d "$(sed -n 's/^ -- .*  //p' "$changelog" | head -1)" +%Y-%m-%d)
dated "$work/archive/sample.6" "$work/d.gz" GIT_CEILING_DIRECTORIES="$work"
th "$work/d.gz" | grep -q "\"$expected\"" || fail "without history, not the changelog's date $expected: $(th "$work/d.gz")"

[ "$failures" -eq 0 ] || exit 1
echo "manual pages: dated by their last commit, SOURCE_DATE_EPOCH or the changelog, byte for byte the same"
