#!/usr/bin/env bash
# scripts/build-jobs.sh against made-up machines: one compilation per 1.5 GB
# of available memory (a 4 GB school server runs two, never the processors'
# count that made it run out), within a container's limit, at most one per
# processor, at least one; CMAKE_BUILD_PARALLEL_LEVEL as given.
#   build_jobs_test.sh SCRIPT
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# available MB | processors | cgroup limit MB ("max", "-" for none) | cgroup used MB | level | jobs
while IFS='|' read -r available processors limit used level expected; do
  printf 'MemTotal: 99999999 kB\nMemAvailable: %d kB\n' $((available * 1024)) > "$work/meminfo"
  rm -rf "$work/cgroup"
  mkdir "$work/cgroup"
  if [ "$limit" != - ]; then
    if [ "$limit" = max ]; then echo max > "$work/cgroup/memory.max"; else echo $((limit * 1048576)) > "$work/cgroup/memory.max"; fi
    echo $((used * 1048576)) > "$work/cgroup/memory.current"
  fi
  got=$(env -u CMAKE_BUILD_PARALLEL_LEVEL ${level:+CMAKE_BUILD_PARALLEL_LEVEL=$level} BUILD_JOBS_MEMINFO="$work/meminfo" \
        BUILD_JOBS_CGROUP="$work/cgroup" BUILD_JOBS_PROCESSORS="$processors" bash "$script")
  if [ "$got" != "$expected" ]; then
    echo "FAIL: ${available} MB available, $processors processors, cgroup $limit/$used MB, level '$level': $got jobs, not $expected"
    failures=$((failures + 1))
  fi
done <<'TABLE'
3700|4|-|0||2
3700|16|-|0||2
1000|8|-|0||1
65536|4|-|0||4
65536|16|max|0||16
65536|16|4096|1024||2
65536|16|1024|1024||1
3700|4|-|0|7|7
TABLE
[ "$failures" -eq 0 ] || exit 1
echo "build jobs: one per 1.5 GB available, within the processors and a container's limit"
