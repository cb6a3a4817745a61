#!/usr/bin/env bash
# Makes the Debian packages from the release build into a folder of its own
# (the build folder's own packages and staging files stay untouched), then
# reads them with dpkg-deb: teaching-suite holds the five programs in
# /usr/games and their dated manual pages, teaching-suite-classroom the
# server, its page, web files, printer stand-in, unit and maintainer
# scripts; each has its description, its copyright file and the run-time
# dependencies computed from its executables; every executable passes
# Debian's hardening-check. A build without the classroom makes the
# programs' package alone.
#   package_test.sh CPACK-CONFIG OUTPUT-FOLDER PROGRAM...
set -euo pipefail
config=$1 out=$2
shift 2
rm -rf "$out"
mkdir -p "$out"
if ! cpack --config "$config" -B "$out" > "$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"; echo "FAIL: cpack did not make the packages"; exit 1
fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The same configuration, as a build that left the classroom out: the
# programs' package alone, and the reason.
mkdir "$out/without"
{ cat "$config"; echo 'set(CPACK_SUITE_CLASSROOM OFF)'; } > "$out/without/CPackConfig.cmake"
if cpack --config "$out/without/CPackConfig.cmake" -B "$out/without" > "$out/without/cpack.log" 2>&1; then
  made=$(cd "$out/without" && ls -- *.deb 2>/dev/null | tr '\n' ' ')
  [[ $made == teaching-suite_*.deb\  ]] || fail "a build without the classroom made: '$made', not teaching-suite alone"
  grep -q "left the classroom out" "$out/without/cpack.log" || fail "no word that the classroom's package is left out"
else
  cat "$out/without/cpack.log"; fail "a build without the classroom made no package"
fi
rm -rf "$out/without"

deb_of() { ls "$out/$1"_*.deb 2>/dev/null | head -1; }
suite=$(deb_of teaching-suite) classroom=$(deb_of teaching-suite-classroom)
[ -f "$suite" ] && [ -f "$classroom" ] || { ls "$out"; echo "FAIL: not both packages in $out"; exit 1; }
[ "$(ls "$out"/*.deb | wc -l)" = 2 ] || fail "more than two packages: $(ls "$out"/*.deb)"

for deb in "$suite" "$classroom"; do
  name=$(dpkg-deb -f "$deb" Package)
  dpkg-deb -c "$deb" | awk '{ print $1, $6 }' > "$out/$name.contents"
  mkdir "$out/$name"
  dpkg-deb -x "$deb" "$out/$name"
done
# expect PACKAGE MODE PATH
expect() { grep -qxF -- "$2 ./$3" "$out/$1.contents" || fail "$1: no $3 with mode $2"; }
# absent PACKAGE PATTERN: no path of the package matches.
absent() { ! grep -qE -- "$2" "$out/$1.contents" || fail "$1 holds $(grep -E -- "$2" "$out/$1.contents" | tr '\n' ' ')"; }

# The manual pages: each dated, each naming the others.
all_pages=("$@")
check_page() {  # check_page PACKAGE PROGRAM
  local package=$1 p=$2 page see_also
  expect "$package" -rw-r--r-- "usr/share/man/man6/$p.6.gz"
  [ -f "$out/$package/usr/share/man/man6/$p.6.gz" ] || return 0
  page=$(gzip -dc "$out/$package/usr/share/man/man6/$p.6.gz")
  head -1 <<<"$page" | grep -qE '^\.TH [A-Z0-9]+ 6 "[0-9]{4}-[0-9]{2}-[0-9]{2}" ' ||
    fail "$p(6): no dated .TH line: $(head -1 <<<"$page")"
  see_also=$(sed -n '/^\.SH SEE ALSO/,/^\.SH/p' <<<"$page")
  for other in "${all_pages[@]}"; do
    [ "$other" = "$p" ] || grep -q "^\.BR $other (6)" <<<"$see_also" || fail "$p(6) does not name $other(6) under SEE ALSO"
  done
}

# teaching-suite: the programs, nothing of the classroom.
for p in "$@"; do
  [ "$p" = classroom ] && continue
  expect teaching-suite -rwxr-xr-x "usr/games/$p"
  check_page teaching-suite "$p"
done
absent teaching-suite 'classroom$|classroom\.6|/lib/systemd/|share/teaching-suite/classroom|libexec'

# teaching-suite-classroom: its server, its web files, the printer stand-in
# of its programs, its unit; none of the programs.
expect teaching-suite-classroom -rwxr-xr-x usr/games/classroom
check_page teaching-suite-classroom classroom
web=usr/share/teaching-suite/classroom/web
expect teaching-suite-classroom -rw-r--r-- "$web/files.txt"
expect teaching-suite-classroom -rw-r--r-- "$web/index.html"
expect teaching-suite-classroom -rw-r--r-- "$web/xterm.js"
expect teaching-suite-classroom -rwxr-xr-x usr/libexec/teaching-suite/classroom/lp
expect teaching-suite-classroom -rw-r--r-- usr/lib/systemd/system/classroom.service
absent teaching-suite-classroom '/usr/games/(aviorn|vestro|kaldr2|menu|review)$|man6/(aviorn|vestro|kaldr2|menu|review)\.'
unit=$out/teaching-suite-classroom/usr/lib/systemd/system/classroom.service
[ -f "$unit" ] && { grep -qx 'ExecStart=/usr/games/classroom .*' "$unit" || fail "the unit's $(grep ExecStart= "$unit")"; }
# The page's font as the build cut it down (WOFF2, under its own licence in
# the copyright file), and each text file compressed beside it.
expect teaching-suite-classroom -rw-r--r-- "$web/DejaVuSansMono.woff2"
expect teaching-suite-classroom -rw-r--r-- "$web/xterm.js.br"
# Its maintainer scripts, as debhelper writes them.
mkdir "$out/control"
dpkg-deb -e "$classroom" "$out/control"
for script in postinst prerm postrm; do
  [ -x "$out/control/$script" ] || { fail "teaching-suite-classroom has no $script"; continue; }
  sh -n "$out/control/$script" || fail "$script: not a shell script"
done
[ -x "$out/control/postinst" ] && ! grep -q "try-restart 'classroom.service'" "$out/control/postinst" &&
  fail "the postinst restarts no running classroom on upgrade"
[ -x "$out/control/prerm" ] && ! grep -q "stop 'classroom.service'" "$out/control/prerm" &&
  fail "the prerm stops no classroom on removal"
[ -x "$out/control/postrm" ] && ! grep -q "/var/lib/private/classroom" "$out/control/postrm" &&
  fail "the postrm leaves the class's data on purge"

# Each package's copyright and changelog.
for name in teaching-suite teaching-suite-classroom; do
  expect $name -rw-r--r-- "usr/share/doc/$name/copyright"
  expect $name -rw-r--r-- "usr/share/doc/$name/changelog.gz"
  copyright=$out/$name/usr/share/doc/$name/copyright
  if [ -f "$copyright" ]; then
    head -1 "$copyright" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
      fail "$name: the copyright file is not in Debian's machine-readable format"
    grep -qx "License: MIT" "$copyright" || fail "$name: the copyright file names no MIT licence"
  fi
done
copyright=$out/teaching-suite-classroom/usr/share/doc/teaching-suite-classroom/copyright
grep -q "^Files: .*xterm" "$copyright" || fail "the classroom's copyright file leaves out xterm.js"
grep -q "^Files: .*DejaVuSansMono.woff2" "$copyright" && grep -qx "License: bitstream-vera" "$copyright" ||
  fail "the classroom's copyright file leaves out the page's font and its licence"

# Descriptions, dependencies, section.
# has_relation PACKAGE FIELD NAME...: each NAME is one of the field's packages.
has_relation() {
  local deb=$1 field=$2 value
  value=$(dpkg-deb -f "$deb" "$field")
  shift 2
  for lib in "$@"; do
    [[ ", $value," == *", $lib"[\ ,]* ]] || fail "$(basename "$deb"): $field lacks $lib: '$value'"
  done
}
has_relation "$suite" Depends libc6 libncursesw6
has_relation "$suite" Suggests cups-client
has_relation "$classroom" Depends teaching-suite libc6 libvterm0 libsqlite3-0 libpq5 libboost-json1.81.0 init-system-helpers
has_relation "$classroom" Recommends bubblewrap
dpkg-deb -f "$classroom" Depends | grep -qF "teaching-suite (= $(dpkg-deb -f "$suite" Version))" ||
  fail "the classroom does not depend on the programs of its own version: $(dpkg-deb -f "$classroom" Depends)"
dpkg-deb -f "$suite" Depends | grep -qE "libvterm|libsqlite|libicu|libqrencode" &&
  fail "the programs' package pulls in the classroom's libraries: $(dpkg-deb -f "$suite" Depends)"
for deb in "$suite" "$classroom"; do
  [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "$(basename "$deb"): section is not games"
done
dpkg-deb -f "$suite" Description | grep -q "aviorn" || fail "the programs' description names no program"
dpkg-deb -f "$classroom" Description | head -1 | grep -qi "classroom" || fail "the classroom's summary does not say classroom"
dpkg-deb -f "$classroom" Description | grep -q "/var/lib/classroom" || fail "the classroom's description does not warn of the purge"

# Debian's hardening in every executable of the packages (the control-flow
# check cannot pass with Debian 12's compiler).
if command -v hardening-check > /dev/null; then
  while IFS= read -r -d '' exe; do
    file -b "$exe" | grep -q '^ELF' || continue
    report=$(hardening-check --nocfprotection "$exe" 2>&1) || fail "hardening-check: $report"
  done < <(find "$out/teaching-suite" "$out/teaching-suite-classroom" -type f -perm -u+x -print0)
else
  echo "hardening-check (devscripts) is not installed: the executables' hardening is not checked"
fi

if [ "$failures" -ne 0 ]; then
  for name in teaching-suite teaching-suite-classroom; do echo "--- contents of $name ---"; cat "$out/$name.contents"; done
  exit 1
fi
echo "$(basename "$suite"), $(basename "$classroom"): $# programs, their manual pages, unit and scripts in place"
