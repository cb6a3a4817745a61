#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins for dpkg-query, apt-get, sudo and
# id: what it counts as installed, when it installs, and how it becomes root.
#   install_deps_test.sh SCRIPT
set -euo pipefail
SCRIPT=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
BASH_PROGRAM=$(command -v bash)
failures=0

# The stand-ins: the package states in $WORK/states ("name status" lines, a
# name twice for two architectures),
# every apt-get and sudo call recorded in $WORK/calls.
stand_in() {
  printf '#!%s\n%s\n' "$BASH_PROGRAM" "$2" > "$WORK/bin/$1"
  chmod +x "$WORK/bin/$1"
}
make_stand_ins() {  # make_stand_ins UID WITH_SUDO COMMAND...
  rm -rf "$WORK/bin"; mkdir "$WORK/bin"; : > "$WORK/calls"
  stand_in dpkg-query 'found=1
while IFS= read -r line; do
  [ "${line%% *}" = "${!#}" ] && { printf "%s\n" "${line#* }"; found=0; }
done < '"$WORK/states"'
[ $found = 0 ] || echo "dpkg-query: no packages found matching ${!#}" >&2; exit $found'
  stand_in apt-get 'echo "apt-get $*" >> '"$WORK/calls"
  stand_in id "echo $1"
  [ "$2" = no ] || stand_in sudo 'echo "sudo" >> '"$WORK/calls"'; exec "$@"'
  shift 2
  for c in "$@"; do stand_in "$c" 'exit 0'; done
}

# check NAME UID WITH_SUDO COMMANDS STATES ENTRIES EXPECTED-STATUS EXPECTED-CALLS
check() {
  local name=$1 uid=$2 sudo=$3 commands=$4 states=$5 entries=$6 want_status=$7 want_calls=$8
  local status=0 calls
  # shellcheck disable=SC2086
  make_stand_ins "$uid" "$sudo" $commands
  printf '%b' "$states" > "$WORK/states"
  # shellcheck disable=SC2086
  PATH="$WORK/bin" "$BASH_PROGRAM" "$SCRIPT" $entries > "$WORK/out" 2>&1 || status=$?
  calls=$(tr '\n' '|' < "$WORK/calls")
  if [ "$status" != "$want_status" ] || [ "$calls" != "$want_calls" ]; then
    echo "FAIL: $name: status $status, calls '$calls'; wanted status $want_status, calls '$want_calls'"
    sed 's/^/  | /' "$WORK/out"
    failures=$((failures + 1))
  fi
}

#     case                               uid  sudo cmds  states                          entries          status calls
check "all installed: nothing to do"     1000 yes  ""    'a ii \nb hi \n'                "a b"            0 ""
check "missing, as root: no sudo"        0    no   ""    'a ii \n'                       "a b"            0 "apt-get update|apt-get install -y b|"
check "missing, as a user: through sudo" 1000 yes  ""    'a ii \n'                       "a b"            0 "sudo|apt-get update|sudo|apt-get install -y b|"
check "removed, config left: missing"    0    no   ""    'a rc \n'                       "a"              0 "apt-get update|apt-get install -y a|"
check "half-installed: missing"          0    no   ""    'a iH \nb iF \nc iiR\n'         "a b c"          0 "apt-get update|apt-get install -y a b c|"
check "installed for two architectures"  0    no   ""    'a ii \na ii \n'                "a"              0 ""
check "command stands in for a package"  1000 yes  "npm" 'nodejs ii \n'                  "nodejs npm:npm" 0 ""
check "package satisfies its entry"      1000 yes  ""    'npm ii \n'                     "npm:npm"        0 ""
check "neither package nor command"      0    no   ""    'nodejs ii \n'                  "nodejs npm:npm" 0 "apt-get update|apt-get install -y npm|"
check "a user without sudo: told, fails" 1000 no   ""    ''                              "a"              1 ""

# The groups: Play installs the programs' group alone; no argument is every
# group, for the callers that want everything.
# all_but NAME...: the states of every package of the script's list
# installed, but these.
all_but() {
  local except=" $* "
  sed -n '/^list=(/,/^)/p' "$SCRIPT" | sed 's/#.*//; s/:.*//' | awk 'NF && $1 !~ /^(@|\)|list=)/ { print $1 }' |
    while read -r p; do [[ $except == *" $p "* ]] || printf '%s ii \\n' "$p"; done
}
check "the programs' group"              0    no   ""    ''                              "programs"       0 "apt-get update|apt-get install -y cmake ninja-build g++ pkg-config libncurses-dev|"
check "two groups, not the third"        0    no   ""    "$(all_but pkg-config libboost1.81-dev chromium)" "programs classroom" 0 "apt-get update|apt-get install -y pkg-config libboost1.81-dev|"
check "no argument: every group"         0    no   ""    "$(all_but cmake libvterm-dev chromium)" "" 0 "apt-get update|apt-get install -y cmake libvterm-dev chromium|"

[ "$failures" -eq 0 ] || exit 1
echo "all cases pass"
