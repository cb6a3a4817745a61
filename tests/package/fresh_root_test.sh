#!/usr/bin/env bash
# The two packages as an administrator meets them, each in a fresh Debian
# root (debootstrap --variant=minbase, the packages served from a local
# archive beside Debian's): teaching-suite installed alone brings the
# programs and nothing of the classroom; teaching-suite-classroom installed
# alone brings the programs with it; an upgrade keeps the class's data and,
# with systemd running (a stand-in systemctl that records its calls),
# reloads systemd and restarts a running classroom; a removal stops it and
# keeps the data; a purge deletes the record and the session folders.
# Needs root, debootstrap and Debian's archive; skipped (status 77) without.
#   fresh_root_test.sh CPACK-CONFIG WORK-FOLDER BASE-FOLDER
set -uo pipefail
config=$1 work=$2 base_folder=$3
source "$(dirname "$0")/debian_root.sh"
command -v dpkg-scanpackages > /dev/null || skip "dpkg-scanpackages (dpkg-dev) is not installed"
debian_base "$base_folder"
suite_name=teaching-suite
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work"
root=$work/root
cleanup() { rm -rf "$root" "$work/debs" "$work/debs-next"; }
trap cleanup EXIT
# The packages of this build, and the same a version later.
make_debs "$config" "$work"

# apt_in_root ARGS...: apt-get in the root, its output kept for a failure.
apt_in_root() {
  in_root "$root" apt-get -y -q "$@" > "$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; fail "apt-get $* failed"; return 1; }
}
# A fresh root whose apt also sees this build's packages.
fresh_suite_root() {
  fresh_root "$root"
  mkdir -p "$root/srv/suite"
  cp "$work"/debs/*.deb "$root/srv/suite/"
  (cd "$root/srv/suite" && dpkg-scanpackages --multiversion . /dev/null > Packages 2> /dev/null)
  echo "deb [trusted=yes] file:/srv/suite ./" > "$root/etc/apt/sources.list.d/suite.list"
  in_root "$root" apt-get update -o Dir::Etc::sourcelist=sources.list.d/suite.list -o Dir::Etc::sourceparts=- \
    -o APT::Get::List-Cleanup=0 > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get update of the local archive"; }
}
installed() { [ "$(in_root "$root" dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null)" = "ii " ]; }
installed_version() { in_root "$root" dpkg-query -W -f='${Version}' "$1" 2>/dev/null; }

# ---- teaching-suite alone: the programs, nothing of the classroom ----
fresh_suite_root
if apt_in_root install $suite_name; then
  for p in aviorn vestro kaldr2 menu review; do
    in_root "$root" /usr/games/$p --version > "$work/out" 2>&1 || fail "$p --version in the root: $(cat "$work/out")"
  done
  [ -e "$root/usr/games/classroom" ] && fail "teaching-suite installed the classroom"
  for package in $suite_name-classroom libvterm0 libicu72 libsqlite3-0 bubblewrap; do
    installed $package && fail "teaching-suite alone installed $package"
  done
  [ -f "$root/usr/share/man/man6/aviorn.6.gz" ] || fail "no aviorn(6) in the root"
fi

# ---- teaching-suite-classroom alone: it brings the programs ----
fresh_suite_root
# systemd runs, as far as the maintainer scripts can tell: a stand-in
# systemctl records what they ask of it (in /usr/bin: apt gives dpkg a PATH
# without /usr/local).
mkdir -p "$root/run/systemd/system"
printf '#!/bin/sh\necho "$*" >> /var/log/systemctl.calls\nexit 0\n' > "$root/usr/bin/systemctl"
chmod 755 "$root/usr/bin/systemctl"
calls=$root/var/log/systemctl.calls
if apt_in_root install $suite_name-classroom; then
  installed $suite_name || fail "the classroom did not bring the programs"
  installed bubblewrap || fail "the classroom's recommended bubblewrap was not installed"
  in_root "$root" /usr/games/classroom --version > "$work/out" 2>&1 || fail "classroom --version in the root: $(cat "$work/out")"
  [ -f "$root/usr/lib/systemd/system/classroom.service" ] || fail "no classroom.service in the root"
  grep -q "daemon-reload" "$calls" 2> /dev/null || fail "the installation did not reload systemd: $(cat "$calls" 2>&1)"
  grep -q "classroom.service" "$calls" 2> /dev/null && fail "the installation started the classroom: $(cat "$calls")"
  [ -L "$root/etc/systemd/system/multi-user.target.wants/classroom.service" ] && fail "the installation enabled the classroom"

  # A class's data as the service leaves it (DynamicUser: the folder is
  # /var/lib/private/classroom, /var/lib/classroom a link to it).
  data=$root/var/lib/private/classroom
  mkdir -p "$data/sam-4f2a"
  echo "a record" > "$data/classroom.sqlite3"
  echo "an idea" > "$data/sam-4f2a/idea"
  ln -s private/classroom "$root/var/lib/classroom"

  # ---- upgrade: the data kept, systemd reloaded, a running classroom restarted ----
  : > "$calls"
  cp "$work"/debs-next/*.deb "$root/srv/suite/"
  if apt_in_root install "/srv/suite/${suite_name}_${next}_$(dpkg --print-architecture).deb" \
                         "/srv/suite/${suite_name}-classroom_${next}_$(dpkg --print-architecture).deb"; then
    [ "$(installed_version $suite_name-classroom)" = "$next" ] || fail "the upgrade left $(installed_version $suite_name-classroom)"
    grep -q "daemon-reload" "$calls" || fail "the upgrade did not reload systemd: $(cat "$calls")"
    grep -q "try-restart classroom.service" "$calls" || fail "the upgrade did not restart a running classroom: $(cat "$calls")"
    [ -f "$data/classroom.sqlite3" ] && [ -f "$data/sam-4f2a/idea" ] || fail "the upgrade lost the class's data"
  fi

  # ---- remove: stopped, the data kept ----
  : > "$calls"
  if apt_in_root remove $suite_name-classroom; then
    grep -q "stop classroom.service" "$calls" || fail "the removal did not stop the classroom: $(cat "$calls")"
    [ -e "$root/usr/games/classroom" ] && fail "the removal left /usr/games/classroom"
    installed $suite_name || fail "removing the classroom removed the programs"
    [ -f "$data/classroom.sqlite3" ] && [ -f "$data/sam-4f2a/idea" ] || fail "the removal deleted the class's data"
  fi

  # ---- purge: the record and the session folders deleted ----
  if apt_in_root purge $suite_name-classroom; then
    [ -e "$data" ] && fail "the purge left $data: $(ls -R "$data")"
    [ -L "$root/var/lib/classroom" ] || [ -e "$root/var/lib/classroom" ] && fail "the purge left /var/lib/classroom"
    installed $suite_name || fail "purging the classroom removed the programs"
  fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "fresh Debian roots: each package alone, an upgrade, a removal and a purge as an administrator expects"
