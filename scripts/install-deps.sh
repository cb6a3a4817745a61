#!/usr/bin/env bash
# Installs the Debian packages the suite needs, when any is missing.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libbenchmark-dev tmux libvterm-dev
          libboost-dev nodejs chromium bubblewrap fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# npm comes with NodeSource's nodejs; Debian's nodejs needs its own package.
command -v npm >/dev/null 2>&1 || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update
$sudo apt-get install -y "${missing[@]}"
