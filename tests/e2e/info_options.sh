#!/usr/bin/env bash
# --help and --version of every program, without a terminal: the usage or
# the suite's version on standard output, nothing on standard error, exit
# status 0; any other word on the command line changes nothing (the five
# terminal programs still ask for a terminal).
#   info_options.sh BIN-FOLDER VERSION PROGRAM...
set -uo pipefail
export LC_ALL=C.UTF-8
bin=$1 version=$2
shift 2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run PROGRAM ARGS...: status, standard output and error into $out.
run() {
  "$bin/$1" "${@:2}" < /dev/null > "$out/stdout" 2> "$out/stderr"
  echo $? > "$out/status"
}

for p in "$@"; do
  # words | status | first line of standard output
  while IFS='|' read -r words status first; do
    # shellcheck disable=SC2086
    run "$p" $words
    [ "$(cat "$out/status")" = "$status" ] || fail "$p $words: status $(cat "$out/status"), not $status"
    [ -s "$out/stderr" ] && fail "$p $words: wrote to standard error: $(head -c 200 "$out/stderr")"
    line=$(head -1 "$out/stdout")
    [[ ${line,,} == ${first,,}* ]] || fail "$p $words: first line '$line', not '$first...'"
  done <<TABLE
--help|0|usage: $p
--version|0|$p (teaching suite) $version
--version --help|0|$p (teaching suite) $version
--help --version|0|usage: $p
--bogus --help|0|usage: $p
TABLE
  [ "$(run "$p" --version; wc -l < "$out/stdout")" = 1 ] || fail "$p --version: more than one line"
  if [ "$p" != classroom ]; then
    # No answer asked for: the program starts as before, and without a
    # terminal that is the usual refusal.
    for words in "" "--bogus" "-h"; do
      # shellcheck disable=SC2086
      run "$p" $words
      [ "$(cat "$out/status")" = 2 ] || fail "$p $words: status $(cat "$out/status") without a terminal, not 2"
      grep -q "needs a terminal" "$out/stderr" || fail "$p $words: no 'needs a terminal' on standard error"
      [ -s "$out/stdout" ] && fail "$p $words: wrote to standard output"
    done
  else
    run classroom --bogus
    [ "$(cat "$out/status")" = 2 ] || fail "classroom --bogus: status $(cat "$out/status"), not 2"
    grep -q "unknown option --bogus" "$out/stderr" || fail "classroom --bogus: no 'unknown option'"
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "--help and --version: $# programs answer"
