#!/usr/bin/env bash
# cmake --install with a prefix of its own: the programs in PREFIX/games,
# their pages in PREFIX/share/man/man6, and the classroom's unit in
# PREFIX/lib/systemd/system starting PREFIX/games/classroom. The unit is
# then read as an administrator would: systemd-analyze verify finds nothing
# wrong (its manual page included), systemd-analyze security scores it
# "OK" (at most 4.0), and it has the confinement, the documentation, the
# restart delay and the wait for the network it is meant to have.
#   install_prefix_test.sh BUILD-FOLDER PROGRAM...
set -uo pipefail
build=$1
shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"
for p in "$@"; do
  [ -x "$prefix/games/$p" ] || fail "no $prefix/games/$p"
  [ -f "$prefix/share/man/man6/$p.6.gz" ] || fail "no $prefix/share/man/man6/$p.6.gz"
done
if [[ " $* " != *" classroom "* ]]; then
  [ "$failures" -eq 0 ] || exit 1
  echo "cmake --install --prefix: $# programs under $prefix (a build without the classroom)"; exit 0
fi
unit=$prefix/lib/systemd/system/classroom.service
[ -f "$unit" ] || { echo "FAIL: no $unit"; exit 1; }

# setting KEY: the unit's values of KEY, one a line.
setting() { sed -n "s/^$1=//p" "$unit"; }
exec_start=$(setting ExecStart)
[[ $exec_start == "$prefix/games/classroom "* ]] || fail "ExecStart does not follow the prefix: $exec_start"
# key | value ("*" for any value but empty)
while IFS='|' read -r key value; do
  got=$(setting "$key")
  if [ "$value" = "*" ]; then
    [ -n "$got" ] || fail "the unit has no $key="
  else
    [ "$got" = "$value" ] || fail "the unit's $key is '$got', not '$value'"
  fi
done <<'TABLE'
Documentation|man:classroom(6)
Wants|network-online.target
After|network-online.target
RestartSec|*
Restart|on-failure
DynamicUser|yes
StateDirectory|classroom
UMask|0077
NoNewPrivileges|yes
ProtectSystem|strict
ProtectHome|yes
PrivateTmp|yes
CapabilityBoundingSet|
SystemCallFilter|*
RestrictAddressFamilies|*
TABLE
# What bubblewrap needs for its sandbox: its kinds of namespace, the mount
# calls, netlink for its loopback, and a /proc/sys it may write its own
# namespace's limits in.
for kind in user mnt pid net ipc uts; do
  [[ " $(setting RestrictNamespaces) " == *" $kind "* ]] || fail "RestrictNamespaces leaves out $kind: bubblewrap needs it"
done
[[ " $(setting SystemCallFilter) " == *" @mount "* ]] || fail "SystemCallFilter leaves out @mount: bubblewrap needs it"
[[ " $(setting RestrictAddressFamilies) " == *" AF_NETLINK "* ]] || fail "RestrictAddressFamilies leaves out AF_NETLINK"
[ -z "$(setting ProcSubset)" ] || fail "ProcSubset= hides /proc/sys, which bubblewrap reads"
[ -z "$(setting ProtectKernelTunables)" ] || fail "ProtectKernelTunables= leaves bubblewrap no /proc/sys to write"

if command -v systemd-analyze > /dev/null; then
  MANPATH=$prefix/share/man systemd-analyze verify "$unit" > "$prefix/verify" 2>&1 ||
    fail "systemd-analyze verify: $(cat "$prefix/verify")"
  [ -s "$prefix/verify" ] && fail "systemd-analyze verify: $(cat "$prefix/verify")"
  systemd-analyze security --offline=true "$unit" > "$prefix/security" 2>&1
  level=$(sed -n 's/.*Overall exposure level for classroom.service: \([0-9.]*\) \([A-Z]*\).*/\1 \2/p' "$prefix/security")
  echo "systemd-analyze security: $level"
  awk -v l="${level%% *}" 'BEGIN { exit !(l != "" && l <= 4.0) }' ||
    { grep -F '✗' "$prefix/security"; fail "the unit's exposure is '$level', not OK (at most 4.0)"; }
else
  echo "systemd-analyze is not installed: the unit is read line by line only"
fi
[ "$failures" -eq 0 ] || exit 1
echo "cmake --install --prefix: $# programs and the classroom's unit under $prefix"
