#!/usr/bin/env bash
# tools/jobs.sh on control-group folders made up for it: a processor quota of the process's
# group or of one above it, in either version, caps the jobs at the processors' time it
# grants (rounded up, at least one); no quota leaves what nproc counts; and the run and test
# scripts take their jobs from it unless JOBS is set.
set -eu
script=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cores=$(nproc)
fail() { echo "FAIL: $*" >&2; exit 1; }
least() { [ "$1" -lt "$cores" ] && echo "$1" || echo "$cores"; }

# case NAME EXPECTED PROC_CGROUP_LINE FILE=CONTENT...: a hierarchy of its own under $work/NAME.
case_() {
  local name=$1 expected=$2 line=$3
  shift 3
  local fs="$work/$name"
  mkdir -p "$fs"
  printf '%s\n' "$line" > "$fs.proc"
  for f in "$@"; do
    mkdir -p "$(dirname "$fs/${f%%=*}")"
    printf '%s\n' "${f#*=}" > "$fs/${f%%=*}"
  done
  local got
  got=$(bash "$script" "$fs" "$fs.proc")
  [ "$got" = "$expected" ] || fail "$name: $got jobs, not $expected"
}

case_ v2-own-quota "$(least 2)" "0::/user/build" "user/build/cpu.max=200000 100000" "user/cpu.max=max 100000"
case_ v2-parent-quota "$(least 2)" "0::/user/build" "user/build/cpu.max=max 100000" "user/cpu.max=150000 100000"
case_ v2-none "$cores" "0::/user/build" "user/build/cpu.max=max 100000" "user/cpu.max=max 100000"
case_ v2-namespace-root "$(least 1)" "0::/" "cpu.max=50000 100000"
case_ v1-quota "$(least 3)" "4:cpu,cpuacct:/docker/x" "cpu,cpuacct/docker/x/cpu.cfs_quota_us=300000" \
  "cpu,cpuacct/docker/x/cpu.cfs_period_us=100000"
case_ v1-none "$cores" "4:cpu,cpuacct:/docker/x" "cpu,cpuacct/docker/x/cpu.cfs_quota_us=-1" \
  "cpu,cpuacct/docker/x/cpu.cfs_period_us=100000"
case_ v1-other-controller "$cores" "3:cpuacct:/docker/x" "cpu/docker/x/cpu.cfs_quota_us=100000" \
  "cpu/docker/x/cpu.cfs_period_us=100000"
case_ nothing-readable "$cores" "0::/gone"

# The scripts: their jobs line as it stands, run alone.
tools=$(dirname "$script")
for s in run.sh test.sh; do
  line=$(grep '^JOBS=' "$tools/$s") || fail "$s sets no JOBS"
  got=$(cd "$tools/.." && env -u JOBS bash -c "$line; echo \$JOBS")
  [ "$got" = "$(bash "$script")" ] || fail "$s takes $got jobs, not what jobs.sh says"
  got=$(cd "$tools/.." && JOBS=5 bash -c "$line; echo \$JOBS")
  [ "$got" = 5 ] || fail "$s does not take JOBS=5"
done
rm -rf "$work"
echo "jobs: ok"
