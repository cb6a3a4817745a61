#!/usr/bin/env bash
# Prints how many compilations the build may run at once: one per 1.5 GB of
# the memory available now (the classroom's heaviest files take about
# 1.2 GB each to compile), within a container's memory limit too, at most
# one per processor, at least one.
# CMAKE_BUILD_PARALLEL_LEVEL, when set, is taken as it stands.
#   cmake --build --preset release -j "$(scripts/build-jobs.sh)"
set -euo pipefail
if [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
  echo "$CMAKE_BUILD_PARALLEL_LEVEL"
  exit 0
fi
# The places it reads (the tests give their own).
meminfo=${BUILD_JOBS_MEMINFO:-/proc/meminfo}
cgroup=${BUILD_JOBS_CGROUP:-/sys/fs/cgroup}
processors=${BUILD_JOBS_PROCESSORS:-$(nproc 2>/dev/null || echo 1)}
available_kb=$(awk '/^MemAvailable:/ { print $2 }' "$meminfo" 2>/dev/null || true)
# A container's (cgroup v2) limit, when it is lower than what the machine has.
if [ -r "$cgroup/memory.max" ] && [ -r "$cgroup/memory.current" ]; then
  limit=$(cat "$cgroup/memory.max") used=$(cat "$cgroup/memory.current")
  if [[ $limit =~ ^[0-9]+$ && $used =~ ^[0-9]+$ ]]; then
    left_kb=$(((limit - used) / 1024))
    [ -z "$available_kb" ] || [ "$left_kb" -lt "$available_kb" ] && available_kb=$left_kb
  fi
fi
per_job_kb=$((1536 * 1024))
jobs=$processors
if [ -n "$available_kb" ]; then
  by_memory=$((available_kb / per_job_kb))
  [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
fi
[ "$jobs" -lt 1 ] && jobs=1
echo "$jobs"
