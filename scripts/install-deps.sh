#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, test and package,
# when any is missing: as root directly, otherwise through sudo. With
# everything present it installs nothing and asks for no password.
#   ./scripts/install-deps.sh                  every group below
#   ./scripts/install-deps.sh GROUP...         these groups: programs (the five
#                                              programs: Play), classroom (its
#                                              server and page), tests (the
#                                              tests, benchmarks and package)
#   ./scripts/install-deps.sh ENTRY...         these entries instead (as below)
set -euo pipefail

# The one list, in groups ("@group" starts one). One entry per package:
# "package", or "package:command" for a package that another source may
# stand in for; then the command on PATH is enough (npm comes bundled with
# NodeSource's nodejs, and Debian's npm must not be forced over it).
list=(
  @programs
  cmake
  ninja-build
  g++
  pkg-config
  libncurses-dev
  @classroom
  libvterm-dev       # the server's copy of each screen
  libboost1.81-dev   # Beast and asio
  libboost-json1.81-dev # every JSON text of the server
  libsqlite3-dev     # the record of the class
  libpq-dev          # the record several servers share (PostgreSQL)
  libssl-dev         # the teacher's sign-in cookie, signed; the hash of each session's secret
  libicu-dev         # students' names in any script
  libqrencode-dev    # the join box's QR code
  nodejs             # the build lays out the web files
  npm:npm            # npm ci fetches the pinned web packages
  fonts-dejavu-core  # the terminal's font in the page, cut down by the build
  python3-fonttools  # ... with fontTools' subsetter
  python3-brotli     # ... into WOFF2
  bubblewrap         # the programs' sandbox
  libseccomp-dev     # the sandbox's system-call filter
  @tests
  libgtest-dev
  libbenchmark-dev
  tmux
  chromium           # the classroom's browser tests
  nginx              # the classroom behind a reverse proxy, tested
  postgresql         # several classroom servers sharing one record, tested
  zbar-tools         # the classroom's browser tests read the join box's QR code back
  poppler-utils      # pdftotext: the printed debrief read back
  dpkg-dev           # dpkg-shlibdeps: the package's run-time dependencies
  file               # the package build finds the executables with it
  devscripts         # hardening-check over the packages' executables
  debootstrap        # the packages installed in a fresh Debian root
  systemd:systemd-analyze  # the unit verified and its exposure scored
  python3            # the classroom's tests read its CSV with Python's csv module
)
groups=() packages=()
for arg in "$@"; do
  case $arg in
    programs | classroom | tests) groups+=("$arg") ;;
    *) packages+=("$arg") ;;
  esac
done
if [ $# -eq 0 ] || [ ${#groups[@]} -gt 0 ]; then
  group=
  for entry in "${list[@]}"; do
    if [ "${entry:0:1}" = @ ]; then group=${entry:1}; continue; fi
    if [ $# -eq 0 ] || [[ " ${groups[*]} " == *" $group "* ]]; then packages+=("$entry"); fi
  done
fi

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
