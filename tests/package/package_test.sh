#!/usr/bin/env bash
# Makes the Debian package from the release build into a folder of its own
# (the build folder's own package and staging files stay untouched), then
# reads it with dpkg-deb: every program in /usr/games (the classroom
# included: a build without it makes no package), its manual page gzipped in
# /usr/share/man/man6, the classroom's web files, the copyright file, and
# run-time dependencies computed from the programs.
#   package_test.sh CPACK-CONFIG OUTPUT-FOLDER PROGRAM...
set -euo pipefail
config=$1 out=$2
shift 2
rm -rf "$out"
mkdir -p "$out"
if ! cpack --config "$config" -B "$out" > "$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"; echo "FAIL: cpack did not make the package"; exit 1
fi
# The same configuration, as a build that left the classroom out: no
# package, and the reason.
mkdir "$out/without"
{ cat "$config"; echo 'set(CPACK_SUITE_CLASSROOM OFF)'; } > "$out/without/CPackConfig.cmake"
if cpack --config "$out/without/CPackConfig.cmake" -B "$out/without" > "$out/without/cpack.log" 2>&1; then
  echo "FAIL: a build without the classroom made a package"; exit 1
fi
grep -q "The package needs the classroom" "$out/without/cpack.log" ||
  { cat "$out/without/cpack.log"; echo "FAIL: no reason given for the missing package"; exit 1; }
rm -rf "$out/without"
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: not one .deb in $out: ${debs[*]}"; exit 1; }
deb=${debs[0]}
name=$(dpkg-deb -f "$deb" Package)
dpkg-deb -c "$deb" | awk '{ print $1, $6 }' > "$out/contents"
mkdir "$out/tree"
dpkg-deb -x "$deb" "$out/tree"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() {  # expect MODE PATH
  grep -qxF -- "$1 ./$2" "$out/contents" || fail "no $2 with mode $1"
}
for p in "$@"; do
  expect -rwxr-xr-x "usr/games/$p"
  expect -rw-r--r-- "usr/share/man/man6/$p.6.gz"
  if [ -f "$out/tree/usr/share/man/man6/$p.6.gz" ]; then
    page=$(gzip -dc "$out/tree/usr/share/man/man6/$p.6.gz")
    # Dated (by its source's last change) and pointing at the other pages.
    head -1 <<<"$page" | grep -qE '^\.TH [A-Z0-9]+ 6 "[0-9]{4}-[0-9]{2}-[0-9]{2}" ' ||
      fail "usr/share/man/man6/$p.6.gz: no dated .TH line: $(head -1 <<<"$page")"
    see_also=$(sed -n '/^\.SH SEE ALSO/,/^\.SH/p' <<<"$page")
    for other in "$@"; do
      [ "$other" = "$p" ] || grep -q "^\.BR $other (6)" <<<"$see_also" || fail "$p(6) does not name $other(6) under SEE ALSO"
    done
  fi
done
# The classroom belongs to the package: its server, its web files, the
# printer stand-in of its programs, and the page's font as the build cut it
# down (WOFF2, under its own licence in the copyright file).
web=usr/share/teaching-suite/classroom/web
expect -rw-r--r-- "$web/files.txt"
expect -rw-r--r-- "$web/index.html"
expect -rw-r--r-- "$web/xterm.js"
expect -rwxr-xr-x usr/libexec/teaching-suite/classroom/lp
expect -rw-r--r-- usr/lib/systemd/system/classroom.service
expect -rw-r--r-- "$web/DejaVuSansMono.woff2"
expect -rw-r--r-- "$web/xterm.js.br"
expect -rw-r--r-- "usr/share/doc/$name/copyright"
expect -rw-r--r-- "usr/share/doc/$name/changelog.gz"
copyright=$out/tree/usr/share/doc/$name/copyright
if [ -f "$copyright" ]; then
  head -1 "$copyright" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    fail "the copyright file is not in Debian's machine-readable format"
  grep -qx "License: MIT" "$copyright" || fail "the copyright file names no MIT licence"
  grep -q "^Files: .*xterm" "$copyright" || fail "the copyright file leaves out xterm.js"
  grep -q "^Files: .*DejaVuSansMono.woff2" "$copyright" && grep -qx "License: bitstream-vera" "$copyright" ||
    fail "the copyright file leaves out the page's font and its licence"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libncursesw6 libvterm0 libboost-json1.81.0 libpq5; do
  [[ ", $depends," == *", $lib"[\ ,]* ]] || fail "Depends lacks $lib: '$depends'"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"

if [ "$failures" -ne 0 ]; then
  echo "--- contents of $(basename "$deb") ---"; cat "$out/contents"; exit 1
fi
echo "$(basename "$deb"): $# programs and their manual pages in place"
