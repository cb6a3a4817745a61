#!/usr/bin/env bash
# Installs what is missing, builds the programs and the classroom (no tests
# or benchmarks) and starts the classroom on this machine; any arguments go
# to the classroom (e.g. --port 9000, --code CLASSCODE).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh programs classroom
cmake --preset classroom >/dev/null
cmake --build --preset classroom -j "$(scripts/build-jobs.sh)"
exec build/bin/classroom "$@"
