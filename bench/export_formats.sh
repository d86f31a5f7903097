#!/usr/bin/env bash
# tabulon-export's output formats on the benchmark's big table: the plain
# export against --csv, --encoding CP932, --portable and --csv --portable,
# run in turn (A B C D E A B C D E ...), RUNS times (default 5). Prints the
# median wall time of each and the median of each one's ratio to the plain
# export of the same round.
#
#   bash bench/export_formats.sh [RUNS]     (after bench/run.sh made build-rel and the data)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
data=${TABULON_BENCH_DIR:-$HOME/.cache/tabulon-bench}
big=$data/big.mdb
exe=./build-rel/src/tabulon-export
[ -f "$big" ] && [ -x "$exe" ] || { echo "run bench/run.sh first" >&2; exit 1; }
out=$(mktemp -d)
results=$(mktemp)
trap 'rm -rf "$out" "$results"' EXIT
for i in $(seq "$runs"); do
  for variant in plain csv cp932 portable csv-portable; do
    case $variant in
      plain) args=() ;;
      csv) args=(--csv) ;;
      cp932) args=(--encoding CP932) ;;
      portable) args=(--portable) ;;
      csv-portable) args=(--csv --portable) ;;
    esac
    read -r secs _ < <(python3 bench/timed.py /dev/null "$exe" "${args[@]}" --force "$big" big "$out/$variant") 
    echo "$variant $secs" >>"$results"
  done
done
python3 - "$results" <<'PY'
import sys, statistics as st
rows = [l.split() for l in open(sys.argv[1])]
t = {v: [float(s) for n, s in rows if n == v] for v in ("plain", "csv", "cp932", "portable", "csv-portable")}
for v in t:
    ratios = [a / b for a, b in zip(t[v], t["plain"])]
    print(f"{v:12} median {st.median(t[v]):7.3f} s  ratio to plain {st.median(ratios):.3f}  runs {' '.join(f'{x:.2f}' for x in t[v])}")
PY
