# Sourced by the tests that install the packages in fresh Debian roots:
#   skip REASON                      status 77, which ctest counts as skipped
#   make_debs CPACK-CONFIG FOLDER    FOLDER/debs: this build's packages, FOLDER/debs-next:
#                                    the same a version later ($version, $next)
#   debian_base FOLDER               FOLDER/bookworm-minbase.tar, made once (debootstrap
#                                    --variant=minbase, with Debian's package lists) and
#                                    shared by the tests: $base
#   fresh_root ROOT                  ROOT afresh from $base, with the machine's resolv.conf
#   in_root ROOT COMMAND...          run in ROOT (chroot) with the environment dpkg needs
skip() { echo "SKIP: $*"; exit 77; }

make_debs() {
  local config=$1 folder=$2
  version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$config")
  next=$version.1
  rm -rf "$folder/debs" "$folder/debs-next"
  mkdir -p "$folder/debs" "$folder/debs-next"
  cpack --config "$config" -B "$folder/debs" > "$folder/cpack.log" 2>&1 || { cat "$folder/cpack.log"; exit 1; }
  sed -e "s/(= $version)/(= $next)/" -e "s/^set(CPACK_PACKAGE_VERSION .*/set(CPACK_PACKAGE_VERSION \"$next\")/" \
    "$config" > "$folder/debs-next/CPackConfig.cmake"
  cpack --config "$folder/debs-next/CPackConfig.cmake" -B "$folder/debs-next" > "$folder/cpack-next.log" 2>&1 ||
    { cat "$folder/cpack-next.log"; exit 1; }
  rm -rf "$folder/debs/_CPack_Packages" "$folder/debs-next/_CPack_Packages"
}

debian_base() {
  local folder=$1 made
  [ "$(id -u)" = 0 ] || skip "making a Debian root needs root"
  command -v debootstrap > /dev/null || skip "debootstrap is not installed"
  mkdir -p "$folder"
  base=$folder/bookworm-minbase.tar
  # One test makes it while the other waits.
  exec {lock}> "$folder/base.lock"
  flock "$lock"
  if [ ! -f "$base" ]; then
    made=$(mktemp -d "$folder/made.XXXXXX")
    debootstrap --variant=minbase bookworm "$made" > "$folder/debootstrap.log" 2>&1 ||
      { tail -5 "$folder/debootstrap.log"; rm -rf "$made"; skip "debootstrap could not make a Debian 12 root (no archive?)"; }
    cp /etc/resolv.conf "$made/etc/resolv.conf"
    chroot "$made" apt-get update > "$folder/apt-update.log" 2>&1 ||
      { tail -5 "$folder/apt-update.log"; rm -rf "$made"; skip "no Debian archive"; }
    tar -C "$made" -cf "$base.new" . && mv "$base.new" "$base"
    rm -rf "$made"
  fi
  flock -u "$lock"
}

fresh_root() {
  rm -rf "$1"
  mkdir -p "$1"
  tar -C "$1" -xf "$base"
  cp /etc/resolv.conf "$1/etc/resolv.conf"
}

in_root() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"
}
