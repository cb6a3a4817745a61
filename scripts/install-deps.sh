#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, test and package,
# when any is missing: as root directly, otherwise through sudo. With
# everything present it installs nothing and asks for no password.
#   ./scripts/install-deps.sh            the suite's packages
#   ./scripts/install-deps.sh ENTRY...   these instead (entries as below)
set -euo pipefail

# One entry per package: "package", or "package:command" for a package that
# another source may stand in for; then the command on PATH is enough (npm
# comes bundled with NodeSource's nodejs, and Debian's npm must not be forced
# over it).
packages=(
  cmake
  ninja-build
  g++
  pkg-config
  libncurses-dev
  libgtest-dev
  libbenchmark-dev
  tmux
  dpkg-dev    # dpkg-shlibdeps: the package's run-time dependencies
  file        # the package build finds the executables with it
  # the classroom
  libvterm-dev       # the server's copy of each screen
  libboost-dev       # Beast and asio
  libsqlite3-dev     # the record of the class
  libicu-dev         # students' names in any script
  libqrencode-dev    # the join box's QR code
  nodejs             # the build lays out the web files, the tests drive chromium
  npm:npm            # npm ci fetches the pinned web packages
  fonts-dejavu-core  # the terminal's font in the page
  chromium           # the browser tests
  bubblewrap         # --sandbox
)
[ $# -eq 0 ] || packages=("$@")

# Installed and configured ("ii ", or held: "hi "); not removed with its
# configuration left ("rc "), nor half-installed or broken. A package of
# several architectures has a line for each.
installed() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Abbrev}\n' "$1" 2>/dev/null) || return 1
  [[ $'\n'$status$'\n' == *$'\n'?"i "$'\n'* ]]
}

missing=()
for entry in "${packages[@]}"; do
  package=${entry%%:*}
  command=
  [ "$package" = "$entry" ] || command=${entry#*:}
  installed "$package" && continue
  [ -n "$command" ] && command -v "$command" >/dev/null 2>&1 && continue
  missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}), or install sudo." >&2
    exit 1
  fi
  as_root=(sudo)
fi
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y "${missing[@]}"
