#!/usr/bin/env bash
# Builds the suite and starts its menu.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release
exec build/bin/menu
