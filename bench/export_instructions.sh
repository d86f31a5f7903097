#!/usr/bin/env bash
# Instructions of tabulon-export's own process (callgrind; the reader
# process's work, the same for every style, is left out) writing a table of
# RECORDS records of the benchmark's mix (default 100,000) in each style:
# the window's TSV, --csv, --portable and --csv --portable. Prints each
# count and its ratio to the style without --portable.
#
#   bash bench/export_instructions.sh [RECORDS]     (after bench/run.sh made build-rel)
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-100000}
data=${TABULON_BENCH_DIR:-$HOME/.cache/tabulon-bench}
exe=./build-rel/src/tabulon-export
[ -x "$exe" ] || { echo "run bench/run.sh first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
mkdir -p "$data"
db=$data/mix-$records.mdb
[ -f "$db" ] || ./build-rel/tools/mkmdb/mkmdb "$db" --rows "$records" || { echo "mkmdb could not write $db" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
declare -A counts
for variant in plain csv portable csv-portable; do
  case $variant in
    plain) args=() ;;
    csv) args=(--csv) ;;
    portable) args=(--portable) ;;
    csv-portable) args=(--csv --portable) ;;
  esac
  valgrind --tool=callgrind --callgrind-out-file="$out/$variant.cg" "$exe" "${args[@]}" "$db" big "$out/$variant.txt" \
    2>"$out/$variant.log" || { cat "$out/$variant.log" >&2; exit 1; }
  counts[$variant]=$(sed -n 's/^summary: //p' "$out/$variant.cg")
done
for variant in plain csv portable csv-portable; do
  base=plain
  [ "$variant" = csv-portable ] && base=csv
  awk -v v="$variant" -v n="${counts[$variant]}" -v b="${counts[$base]}" -v bn="$base" \
    'BEGIN { printf "%-13s %9.1f M instructions  %+6.1f %% against %s\n", v, n / 1e6, (n / b - 1) * 100, bn }'
done
