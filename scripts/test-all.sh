#!/usr/bin/env bash
# Installs what the build and the tests need (when anything is missing),
# builds the suite twice, as released and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test: unit and screen tests in
# both builds, the end-to-end tests in tmux and the classroom's browser tests
# in headless chromium on the released build.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

./scripts/install-deps.sh

cmake --preset release
cmake --build --preset release -j "$(scripts/build-jobs.sh)"
cmake --preset sanitize
cmake --build --preset sanitize -j "$(scripts/build-jobs.sh)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
ctest --preset sanitize -j "$jobs" || status=1
ctest --preset release -j "$jobs" || status=1
exit $status
