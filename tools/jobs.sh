#!/usr/bin/env bash
# Prints how many jobs a build or a test run should start at once: the processors this
# process may run on (nproc follows its affinity, as taskset and cpusets set it), fewer where
# a processor quota of its control group or of one above it grants less time than that (a
# container started with --cpus 2, a systemd unit with CPUQuota=200%: nproc still counts
# every processor of the machine there). Control groups of either version are read.
# Usage: tools/jobs.sh [CGROUP_FOLDER [PROC_CGROUP_FILE]] (/sys/fs/cgroup, /proc/self/cgroup)
set -u
fs=${1:-/sys/fs/cgroup}
self=${2:-/proc/self/cgroup}
jobs=$(nproc)

# A quota of `quota` microseconds in every `period`: at most that many processors' time,
# rounded up.
limit() {
  local quota=$1 period=$2
  case "$quota$period" in *[!0-9]*|'') return ;; esac
  [ "$period" -gt 0 ] && [ "$quota" -gt 0 ] || return
  local n=$(((quota + period - 1) / period))
  [ "$n" -lt "$jobs" ] && jobs=$n
}

# The folder of the group and every one above it up to the hierarchy's root.
groups() {
  local dir=$1$2
  while :; do
    echo "$dir"
    [ "$dir" = "$1" ] || [ "$dir" = "$1/" ] && return
    dir=${dir%/*}
    [ -n "$dir" ] || return
  done
}

if [ -r "$self" ]; then
  while IFS=: read -r _ controllers path; do
    if [ -z "$controllers" ]; then
      # Version 2: "max 100000" or "200000 100000".
      while read -r dir; do
        [ -r "$dir/cpu.max" ] && limit $(cat "$dir/cpu.max")
      done < <(groups "$fs" "$path")
    elif [[ ",$controllers," == *,cpu,* ]]; then
      # Version 1: the quota is -1 where there is none.
      for root in "$fs/cpu" "$fs/cpu,cpuacct" "$fs/cpuacct,cpu"; do
        [ -d "$root" ] || continue
        while read -r dir; do
          [ -r "$dir/cpu.cfs_quota_us" ] && [ -r "$dir/cpu.cfs_period_us" ] &&
            limit "$(cat "$dir/cpu.cfs_quota_us")" "$(cat "$dir/cpu.cfs_period_us")"
        done < <(groups "$root" "$path")
        break
      done
    fi
  done < "$self"
fi
echo "$jobs"
