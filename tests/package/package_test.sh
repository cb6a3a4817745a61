#!/usr/bin/env bash
# Makes the Debian package from the release build into a folder of its own
# (the build folder's own package and staging files stay untouched), then
# reads it with dpkg-deb: every program in /usr/games, its manual page
# gzipped in /usr/share/man/man6, the copyright file, and run-time
# dependencies computed from the programs.
#   package_test.sh CPACK-CONFIG OUTPUT-FOLDER PROGRAM...
set -euo pipefail
config=$1 out=$2
shift 2
rm -rf "$out"
mkdir -p "$out"
if ! cpack --config "$config" -B "$out" > "$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"; echo "FAIL: cpack did not make the package"; exit 1
fi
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
    gzip -dc "$out/tree/usr/share/man/man6/$p.6.gz" | head -1 | grep -q '^\.TH ' ||
      fail "usr/share/man/man6/$p.6.gz is not a gzipped manual page"
  fi
done
expect -rw-r--r-- "usr/share/doc/$name/copyright"
expect -rw-r--r-- "usr/share/doc/$name/changelog.gz"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libncursesw6; do
  [[ ", $depends," == *", $lib "* ]] || fail "Depends lacks $lib: '$depends'"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"

if [ "$failures" -ne 0 ]; then
  echo "--- contents of $(basename "$deb") ---"; cat "$out/contents"; exit 1
fi
echo "$(basename "$deb"): $# programs and their manual pages in place"
