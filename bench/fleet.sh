#!/usr/bin/env bash
# The query tool over many hosts, through a stand-in ssh (first on PATH) that
# waits as long as the host's name says, then runs the real sysquill-agent
# over a captured tree:
#   - 16 hosts that each take 2 s, at the default --parallel 16: all answered
#     in less than 4 s;
#   - 100 hosts taking 0 to 0.9 s, all at once (--parallel 100), against one
#     host that takes nothing, the agent's answer replayed: less than 3x the
#     one host plus the slowest host's 0.9 s; peak memory of both (GNU time's
#     maximum resident set).
# usage: bench/fleet.sh [BUILDDIR]   (default build/plain)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/${1:-build/plain}
tool=$build/app/sysquill-query
agent=$build/app/sysquill-agent
tree=$PWD/tests/fixtures/physical-desktop/tree
[ -x "$tool" ] && [ -x "$agent" ] && [ -x "$build/bench/stand_in_ssh" ] || { echo "build $build first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time is not installed" >&2; exit 1; }
source bench/timing.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A host "NAME-waitS" takes S seconds before its agent starts; the agent is
# the real one. RECORD keeps the bytes it sends.
cat >"$work/ssh" <<SCRIPT
#!/bin/sh
while [ \$# -gt 0 ] && [ "\$1" != -- ]; do shift; done
case \$2 in *-wait*) sleep "\${2##*-wait}" ;; esac
if [ -n "\$RECORD" ]; then "$agent" --stdio --root "$tree" | tee "$work/answer"; exit; fi
exec "$agent" --stdio --root "$tree"
SCRIPT
chmod +x "$work/ssh"
# For the hundred hosts: one small program that waits as the name says and
# replays the recorded answer, so the figure is the tool's cost, not that of
# a hundred shells and agents starting.
mkdir "$work/replay"
cp "$build/bench/stand_in_ssh" "$work/replay/ssh"
export SQ_REPLAY="$work/answer"
export PATH="$work:$PATH"
query="SELECT Manufacturer, Name, Version FROM Win32_BIOS"
RECORD=1 "$tool" --hosts /dev/stdin -f csv "$query" <<<"recorded" >/dev/null
per_host=$(( $("$tool" --root "$tree" -f csv "$query" | wc -l) - 1 ))

# Runs the tool over a hosts file; prints "milliseconds peak-KiB".
run() {
  local hosts=$1
  shift
  local start end
  start=${EPOCHREALTIME/[.,]/}
  /usr/bin/time -f %M -o "$work/rss" "$tool" --hosts "$hosts" "$@" -f csv "$query" >"$work/out" 2>"$work/err" ||
    { echo "the run failed: $(cat "$work/err")" >&2; exit 1; }
  end=${EPOCHREALTIME/[.,]/}
  local expected=$(( $(grep -vc '^#' "$hosts") * per_host + 1 ))
  [ "$(wc -l <"$work/out")" -eq "$expected" ] || { echo "expected $expected lines, got $(wc -l <"$work/out")" >&2; exit 1; }
  echo "$(( (end - start) / 1000 )) $(cat "$work/rss")"
}

status=0
for i in $(seq 1 16); do echo "host$i-wait2"; done >"$work/sixteen"
read -r ms16 rss16 < <(run "$work/sixteen")
verdict=PASS; [ "$ms16" -lt 4000 ] || { verdict=FAIL; status=1; }
echo "16 hosts of 2 s each: ${ms16} ms (limit 4000), peak ${rss16} KiB  $verdict"

export PATH="$work/replay:$PATH"
echo "host0" >"$work/one"
for i in $(seq 1 100); do echo "host$i-wait0.$((i % 10))"; done >"$work/hundred"
one_ms=$(for r in 1 2 3 4 5; do run "$work/one" | cut -d' ' -f1; done | median)
read -r _ rss1 < <(run "$work/one")
hundred_ms=$(for r in 1 2 3; do run "$work/hundred" --parallel 100 | cut -d' ' -f1; done | median)
read -r _ rss100 < <(run "$work/hundred" --parallel 100)
read -r default_ms rss_default < <(run "$work/hundred")
limit=$(( 3 * one_ms + 900 ))
verdict=PASS; [ "$hundred_ms" -lt "$limit" ] || { verdict=FAIL; status=1; }
echo "1 host: ${one_ms} ms, peak ${rss1} KiB"
echo "100 hosts of 0-0.9 s, --parallel 100: ${hundred_ms} ms (limit 3 x ${one_ms} + 900 = ${limit}), peak ${rss100} KiB  $verdict"
echo "100 hosts of 0-0.9 s, --parallel 16 (default): ${default_ms} ms, peak ${rss_default} KiB"
exit $status
