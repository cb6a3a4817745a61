#!/usr/bin/env bash
# Installs what the five programs need to build (when anything is missing),
# builds them alone (no tests, benchmarks or classroom) and starts the menu.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh programs
cmake --preset programs >/dev/null
cmake --build --preset programs -j "$(scripts/build-jobs.sh)"
exec build/bin/menu
