#!/usr/bin/env bash
# Installs what the five programs need to build (when anything is missing),
# builds them alone (no tests, benchmarks or classroom) and starts the menu.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh programs
cmake --preset programs >/dev/null
cmake --build --preset programs
exec build/bin/menu
