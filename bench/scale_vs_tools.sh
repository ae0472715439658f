#!/usr/bin/env bash
# How the cost grows with the input, beside the tool that does the same work,
# at 1x, 4x and 16x (medians of several runs):
#   accounts: "SELECT * FROM Win32_UserAccount" over a scratch tree's passwd
#             and shadow against `getent passwd` over the same passwd (bound
#             over /etc/passwd in a private mount namespace);
#   mounts:   "SELECT * FROM Win32_LogicalDisk" against `findmnt --real -J`,
#             both in a private mount namespace holding that many mounts of
#             one small ext4 image on a loop device (each a drive, and a real
#             file system to findmnt).
# Needs root for the namespaces.
# usage: bench/scale_vs_tools.sh [path/to/sysquill-query]
set -euo pipefail
query=$(realpath "${1:-build/release/app/sysquill-query}")
runs=${RUNS:-9}
. "$(dirname "$0")/timing.sh"
[ "$(id -u)" -eq 0 ] || { echo "needs root for private mount namespaces" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== accounts (Win32_UserAccount against getent passwd)"
for users in 1250 5000 20000; do
  root=$work/accounts-$users
  mkdir -p "$root/etc" "$root/proc/sys/kernel"
  echo box > "$root/proc/sys/kernel/hostname"
  awk -v n="$users" 'BEGIN { for (i = 0; i < n; i++) printf "user%d:x:%d:%d:User %d,,,:/home/user%d:/bin/sh\n", i, 10000 + i, 10000 + i, i, i }' \
    > "$root/etc/passwd"
  awk -F: '{ printf "%s:!:19000:0:99999:7:::\n", $1 }' "$root/etc/passwd" > "$root/etc/shadow"
  ours=(); theirs=()
  for _ in $(seq "$runs"); do
    ours+=("$(time_us "$query" --root "$root" "SELECT * FROM Win32_UserAccount")")
    theirs+=("$(time_us unshare -m sh -c "mount --bind '$root/etc/passwd' /etc/passwd && getent passwd")")
  done
  # getent's figure holds the namespace's start; so does nothing of ours: its
  # own cost is set beside it with an empty getent run subtracted.
  base=()
  for _ in $(seq "$runs"); do base+=("$(time_us unshare -m sh -c "mount --bind '$root/etc/passwd' /etc/passwd && true")"); done
  q=$(printf '%s\n' "${ours[@]}" | median)
  g=$(printf '%s\n' "${theirs[@]}" | median)
  b=$(printf '%s\n' "${base[@]}" | median)
  count=$("$query" --root "$root" --format csv "SELECT Name FROM Win32_UserAccount" | tail -n +2 | wc -l)
  printf '%6d accounts: sysquill-query %7.1f ms (%d instances); getent passwd %7.1f ms (namespace alone %5.1f ms)\n' \
    "$users" "$(echo "$q/1000" | bc -l)" "$count" "$(echo "$g/1000" | bc -l)" "$(echo "$b/1000" | bc -l)"
done

echo "== mounts (Win32_LogicalDisk against findmnt --real -J)"
truncate -s 8M "$work/image.ext4"
mkfs.ext4 -q "$work/image.ext4"
loop=$(losetup -f --show "$work/image.ext4")
trap 'losetup -d "$loop"; rm -rf "$work"' EXIT
for mounts in 500 2000 5000; do
  dir=$work/mounts-$mounts
  mkdir -p "$dir"
  # One namespace per size: the mounts, then both tools in turn, timed inside it.
  unshare -m --propagation private bash -c '
    set -euo pipefail
    . "$1"
    dir=$2 n=$3 query=$4 runs=$5 loop=$6
    for i in $(seq "$n"); do mkdir -p "$dir/d$i"; mount -o ro "$loop" "$dir/d$i"; done
    ours=(); theirs=()
    for _ in $(seq "$runs"); do
      ours+=("$(time_us "$query" "SELECT * FROM Win32_LogicalDisk")")
      theirs+=("$(time_us findmnt --real -J)")
    done
    count=$("$query" --format csv "SELECT DeviceID FROM Win32_LogicalDisk" | tail -n +2 | wc -l)
    q=$(printf "%s\n" "${ours[@]}" | median)
    f=$(printf "%s\n" "${theirs[@]}" | median)
    printf "%6d mounts: sysquill-query %7.1f ms (%d drives); findmnt --real -J %7.1f ms\n" \
      "$n" "$(echo "$q/1000" | bc -l)" "$count" "$(echo "$f/1000" | bc -l)"
  ' - "$(dirname "$0")/timing.sh" "$dir" "$mounts" "$query" "$runs" "$loop"
done
