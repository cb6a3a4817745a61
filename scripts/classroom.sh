#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts the classroom on
# this machine; any arguments go to the classroom (e.g. --port 9000,
# --code CLASSCODE).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/bin/classroom "$@"
