#!/usr/bin/env bash
# Installs what the build needs (when anything is missing), builds the suite
# and starts its menu.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/bin/menu
