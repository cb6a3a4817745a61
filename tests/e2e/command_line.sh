#!/usr/bin/env bash
# The command line of every command, as GNU programs read theirs, without a
# terminal: --help and --version answered on standard output (status 0, a
# full device status 1 with a message), an unknown option, a missing value or
# a stray word refused on standard error with the line that points at --help
# (status 2) before the terminal is touched, and --opt=VALUE taken as
# --opt VALUE.
#   command_line.sh BIN-FOLDER VERSION PROGRAM...
set -uo pipefail
export LC_ALL=C.UTF-8
bin=$1 version=$2
shift 2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Whatever a command line wrongly taken writes lands in the test's folder.
bin=$(realpath "$bin")
mkdir "$out/cwd"
cd "$out/cwd" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run PROGRAM ARGS...: status, standard output and error into $out. A
# command line that is wrongly taken starts the program: it is stopped
# (status 124) rather than left to run.
run() {
  timeout 20 "$bin/$1" "${@:2}" < /dev/null > "$out/stdout" 2> "$out/stderr"
  echo $? > "$out/status"
}

# check PROGRAM WORDS STATUS STDOUT STDERR [TRY]: the first line of standard
# output starts with STDOUT, standard error holds the line STDERR ("" for
# nothing on that stream; "*" for anything) and, with status 2 and unless
# TRY is "no", the line that points at --help.
check() {
  local p=$1 words=$2 status=$3 first=$4 error=$5 try=${6:-yes}
  # shellcheck disable=SC2086
  run "$p" $words
  [ "$(cat "$out/status")" = "$status" ] || fail "$p $words: status $(cat "$out/status"), not $status: $(head -c 300 "$out/stderr")"
  if [ -z "$first" ]; then
    [ -s "$out/stdout" ] && fail "$p $words: wrote to standard output: $(head -c 200 "$out/stdout")"
  elif [ "$first" != "*" ]; then
    line=$(head -1 "$out/stdout")
    [[ $line == "$first"* ]] || fail "$p $words: first line '$line', not '$first...'"
  fi
  if [ -z "$error" ]; then
    [ -s "$out/stderr" ] && fail "$p $words: wrote to standard error: $(head -c 200 "$out/stderr")"
  elif [ "$error" != "*" ]; then
    grep -qxF -- "$error" "$out/stderr" || fail "$p $words: no line '$error' on standard error: $(head -c 300 "$out/stderr")"
    if [ "$status" = 2 ] && [ "$try" = yes ]; then
      grep -qxF -- "Try '$p --help' for more information." "$out/stderr" ||
        fail "$p $words: no line pointing at '$p --help'"
    fi
  fi
}

for p in "$@"; do
  # words | status | first line of standard output | a line of standard error
  while IFS='|' read -r words status first error; do
    check "$p" "$words" "$status" "$first" "$error"
  done <<TABLE
--help|0|Usage: $p|
--he|0|Usage: $p|
--version|0|$p (teaching suite) $version|
--version --help|0|$p (teaching suite) $version|
--help --version|0|Usage: $p|
--help --hlep|0|Usage: $p|
--hlep|2||$p: unrecognized option '--hlep'
--hlep --help|2||$p: unrecognized option '--hlep'
--bogus=3|2||$p: unrecognized option '--bogus=3'
--help=yes|2||$p: option '--help' doesn't allow an argument
-x|2||$p: invalid option -- 'x'
-- --help|2||$p: extra operand '--help'
stray|2||$p: extra operand 'stray'
TABLE
  run "$p" --version
  for line in "Copyright (C) 2026 the teaching suite's authors." "License MIT: <https://opensource.org/licenses/MIT>." \
              "There is NO WARRANTY, to the extent permitted by law."; do
    grep -qxF "$line" "$out/stdout" || fail "$p --version: no line '$line'"
  done
  # The usage lists every option (the classroom's with its meaning and default).
  run "$p" --help
  for option in --help --version; do grep -q -- "$option" "$out/stdout" || fail "$p --help: $option not listed"; done
  # A full device: status 1 and the reason, never a silent success.
  for option in --help --version; do
    "$bin/$p" $option > /dev/full 2> "$out/stderr"
    status=$?
    [ "$status" = 1 ] || fail "$p $option > /dev/full: status $status, not 1"
    grep -qxF "$p: write error: No space left on device" "$out/stderr" ||
      fail "$p $option > /dev/full: no write error on standard error: $(head -c 200 "$out/stderr")"
  done
  if [ "$p" != classroom ]; then
    # No answer asked for: the program starts, and without a terminal that
    # is the usual refusal.
    for words in "" "--"; do
      check "$p" "$words" 2 "" "*"
      grep -q "needs a terminal" "$out/stderr" || fail "$p $words: no 'needs a terminal' on standard error"
    done
    # On a terminal, a refused command line leaves the terminal as it was:
    # not one control sequence written, only the two lines.
    script -qec "'$bin/$p' --hlep" /dev/null < /dev/null > "$out/terminal" 2>&1
    grep -q $'\e' "$out/terminal" && fail "$p --hlep on a terminal: it was drawn on: $(od -c "$out/terminal" | head -5)"
    grep -q "unrecognized option '--hlep'" "$out/terminal" || fail "$p --hlep on a terminal: no refusal: $(head -c 300 "$out/terminal")"
  fi
done
if [[ " $* " == *" classroom "* ]]; then
  # Every option that takes a value: refused without one, taken with "=".
  # A value the classroom refuses says so before anything starts, so a
  # refusal that names the value shows that --opt=VALUE reached the option;
  # a mistake in the line itself points at --help, one in what it names
  # (a file, a code too short) does not.
  while IFS='|' read -r words status error try; do
    check classroom "$words" "$status" "" "$error" "$try"
  done <<'TABLE'
--port|2|classroom: option '--port' requires an argument|yes
--port=x|2|classroom: --port needs a number from 0 to 65535|yes
--port x|2|classroom: --port needs a number from 0 to 65535|yes
--po=x|2|classroom: --port needs a number from 0 to 65535|yes
--p=1|2|classroom: option '--p' is ambiguous; possibilities: '--port' '--public-host'|yes
--host|2|classroom: option '--host' requires an argument|yes
--host=nowhere|2|classroom: --host needs an IP address, not nowhere|no
--data|2|classroom: option '--data' requires an argument|yes
--data=|2|classroom: --data needs a folder|yes
--code|2|classroom: option '--code' requires an argument|yes
--code-file|2|classroom: option '--code-file' requires an argument|yes
--code-file=/nonexistent/code|2|classroom: cannot read the class code from /nonexistent/code|no
--teacher-code|2|classroom: option '--teacher-code' requires an argument|yes
--teacher-code=short|2|classroom: the teacher code needs at least 10 characters (or leave it out for a random one)|no
--teacher-code-file|2|classroom: option '--teacher-code-file' requires an argument|yes
--teacher-code-file=/nonexistent/code|2|classroom: cannot read the teacher code from /nonexistent/code|no
--public-host|2|classroom: option '--public-host' requires an argument|yes
--public-host=a<b|2|classroom: --public-host needs a host name (letters, digits, '-' and '.')|yes
--max-sessions|2|classroom: option '--max-sessions' requires an argument|yes
--max-sessions=0|2|classroom: --max-sessions needs a number from 1 to 10000|yes
--max-per-address|2|classroom: option '--max-per-address' requires an argument|yes
--max-per-address=0|2|classroom: --max-per-address needs a number from 1 to 100000|yes
--max-seats-per-address|2|classroom: option '--max-seats-per-address' requires an argument|yes
--max-seats-per-address=0|2|classroom: --max-seats-per-address needs a number from 1 to 10000|yes
--sandbox=yes|2|classroom: option '--sandbox' doesn't allow an argument|yes
TABLE
  # Whatever options --help lists, each one with a value refuses to go
  # without it, and each one without a value refuses one.
  run classroom --help
  cp "$out/stdout" "$out/help"
  listed=$(sed -n 's/^  --\([a-z-]*\).*/\1/p' "$out/help")
  [ -n "$listed" ] || fail "classroom --help lists no option"
  for name in $listed; do
    if grep -qE -- "^  --$name=" "$out/help"; then
      check classroom "--$name" 2 "" "classroom: option '--$name' requires an argument"
    else
      check classroom "--$name=x" 2 "" "classroom: option '--$name' doesn't allow an argument"
    fi
  done
  # --help lists every option with its meaning, and the defaults.
  run classroom --help
  for option in --host=ADDR --port=N --data=DIR --code-file=FILE --code=CLASSCODE --teacher-code-file=FILE \
                --teacher-code=CODE --public-host=NAME --max-sessions=N --max-per-address=N --sandbox; do
    grep -qE -- "^  $option +[a-z]" "$out/stdout" || fail "classroom --help: $option not listed with its meaning"
  done
  for default in "default 127.0.0.1" "default 8437" "default 60" "default 1000"; do
    grep -q -- "$default" "$out/stdout" || fail "classroom --help: no '$default'"
  done
fi
[ "$failures" -eq 0 ] || exit 1
echo "command line: $# commands answer and refuse as GNU programs do"
