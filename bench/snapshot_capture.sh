#!/usr/bin/env bash
# Snapshot speed and size: capturing a machine with 2,000 processes (the
# kvm-guest fixture with its /proc/PID folders copied up to 2,000), then
# filling the Process and Services pages from the tree and from the
# snapshot. Also captures this computer once. Median of RUNS runs.
#   bench/snapshot_capture.sh build/release/app/sysquill-query [RUNS]
set -euo pipefail
tool=$(realpath "$1")
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/timing.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a "$here/../tests/fixtures/this-vm/tree" "$work/tree"
proc=$work/tree/proc
# Copies are made of the processes (not threads) with a command line of
# an ordinary length: the fixture holds one of 70 KB, made to test escaping,
# that would otherwise be most of the file.
mapfile -t pids < <(cd "$proc" && for p in [0-9]*; do
  [ -f "$p/stat" ] && grep -q "^Tgid:[[:space:]]*$p\$" "$p/status" 2>/dev/null &&
    [ "$(stat -c %s "$p/cmdline" 2>/dev/null || echo 0)" -lt 4096 ] && echo "$p"
done)
next=100000
count=$(ls "$proc" | grep -cE '^[0-9]+$')
# A copy names its own pid in stat and status, or it is not a process.
while [ "$count" -lt 2000 ]; do
  from=${pids[$((count % ${#pids[@]}))]}
  cp -a "$proc/$from" "$proc/$next"
  [ ! -f "$proc/$next/stat" ] || sed -i "1s/^$from /$next /" "$proc/$next/stat"
  [ ! -f "$proc/$next/status" ] ||
    sed -i "s/^Pid:\t$from\$/Pid:\t$next/; s/^Tgid:\t$from\$/Tgid:\t$next/" "$proc/$next/status"
  next=$((next + 1))
  count=$((count + 1))
done
echo "processes in the tree: $(ls "$proc" | grep -cE '^[0-9]+$')"

capture() { rm -f "$work/snap.sqlite"; "$tool" --root "$work/tree" --capture "$work/snap.sqlite"; }
for _ in $(seq "$runs"); do time_ms capture; done | median | sed 's/^/capture of the tree, ms (median): /'
capture 2>/dev/null
echo "snapshot size, bytes: $(stat -c %s "$work/snap.sqlite"), processes in it: $(sqlite3 "$work/snap.sqlite" \
  'SELECT count(*) FROM Win32_Process')"
for page in Process Services; do
  for _ in $(seq "$runs"); do time_ms "$tool" --root "$work/tree" --page "$page"; done | median |
    sed "s/^/$page page from the tree, ms: /"
  for _ in $(seq "$runs"); do time_ms "$tool" --snapshot "$work/snap.sqlite" --page "$page"; done | median |
    sed "s/^/$page page from the snapshot, ms: /"
done
live() { rm -f "$work/live.sqlite"; "$tool" --capture "$work/live.sqlite"; }
for _ in $(seq "$runs"); do time_ms live; done | median | sed 's/^/capture of this computer, ms (median): /'
live 2>/dev/null
echo "this computer's snapshot, bytes: $(stat -c %s "$work/live.sqlite"), processes: $(ps -e --no-headers | wc -l)"
