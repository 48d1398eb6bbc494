#!/usr/bin/env bash
# Compares two runs of run.sh: the number of pixels that differ (ImageMagick's AE metric)
# for each picture, and whether what the windows hold differs. Exits 1 when anything does.
# Usage: compare.sh <out folder a> <out folder b>
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 <out folder a> <out folder b>" >&2; exit 1; }
a="$1/shots"
b="$2/shots"
status=0
for f in "$a"/*.png; do
  n="$(basename "$f")"
  ae="$(compare -metric AE "$f" "$b/$n" null: 2>&1)"
  printf '%-30s AE %s\n' "$n" "$ae"
  [ "$ae" = "0" ] || status=1
done
for f in "$a"/*.txt; do
  n="$(basename "$f")"
  cmp -s "$f" "$b/$n" || { echo "what the window holds differs: $n"; status=1; }
done
exit "$status"
