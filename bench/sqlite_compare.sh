#!/usr/bin/env bash
# --sqlite of two builds of tabulon-export in turn (A B A B ..., RUNS pairs,
# default 9) on the benchmark's big table (1,000,000 records) and on the
# database of 500 small tables, and --ddl sqlite of the big one with the
# second: the medians of wall time (bench/timed.py) and the median of the
# ratios B/A of the pairs, and whether the two builds wrote the same bytes
# (a database without design is written as it was before the design was
# kept). BEFORE is a folder with a tabulon-export, its tabulon-reader and
# tabulon-regional.so (a copy of an earlier build-rel/src); AFTER is
# build-rel/src by default.
#
#   bash bench/sqlite_compare.sh BEFORE [AFTER] [RUNS]   (after bench/run.sh and bench/many_tables.sh made the data)
set -euo pipefail
cd "$(dirname "$0")/.."
before=${1:?"usage: bench/sqlite_compare.sh BEFORE [AFTER] [RUNS]"}
after=${2:-./build-rel/src}
runs=${3:-9}
data=${TABULON_BENCH_DIR:-$HOME/.cache/tabulon-bench}
big=$data/big.mdb
many=$data/tables-500.mdb
for f in "$big" "$many"; do [ -f "$f" ] || { echo "$f is missing: run bench/run.sh and bench/many_tables.sh" >&2; exit 1; }; done
out=$(mktemp -d)
results=$(mktemp)
trap 'rm -rf "$out" "$results"' EXIT

# measure NAME COMMAND...: one run; records "NAME seconds".
measure() {
  local name=$1 secs
  shift
  read -r secs _ < <(python3 bench/timed.py /dev/null "$@")
  echo "$name $secs" >>"$results"
}
for file in big many; do
  db=$big
  [ "$file" = many ] && db=$many
  for i in $(seq "$runs"); do
    rm -f "$out/a.db" "$out/b.db"
    measure "$file-before" "$before/tabulon-export" --sqlite "$out/a.db" "$db"
    measure "$file-after" "$after/tabulon-export" --sqlite "$out/b.db" "$db"
  done
  if cmp -s "$out/a.db" "$out/b.db"; then echo "$file: the same bytes"; else echo "$file: other bytes"; fi
done
for i in $(seq "$runs"); do measure ddl "$after/tabulon-export" --ddl sqlite "$big"; done
python3 - "$results" <<'PY'
import sys, statistics as st
rows = [l.split() for l in open(sys.argv[1])]
def series(name): return [float(r[1]) for r in rows if r[0] == name]
for file, what in (("big", "1,000,000 records"), ("many", "500 tables")):
    a, b = series(f"{file}-before"), series(f"{file}-after")
    ratios = [y / x for x, y in zip(a, b)]
    print(f"--sqlite of {what}: before {st.median(a):.3f} s, after {st.median(b):.3f} s, "
          f"median ratio {st.median(ratios):.3f} (runs {' '.join(f'{x:.3f}' for x in ratios)})")
print(f"--ddl sqlite of the 1,000,000 records' database: {st.median(series('ddl')):.3f} s")
PY
