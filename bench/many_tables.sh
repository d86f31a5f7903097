#!/usr/bin/env bash
# tabulon-export over a database of many small tables (default 500, each of
# three columns and three records): --sqlite, --xlsx and --all of the whole
# database, each RUNS times (default 9), with the listing of the same
# tables beside them as the floor (one reader start, the catalogue read
# once). Prints the median wall time (bench/timed.py) of each and checks
# that the SQLite database holds every table.
#
#   bash bench/many_tables.sh [RUNS] [TABLES]   (builds build-rel's tabulon-export and mkmdb if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
count=${2:-500}
data=${TABULON_BENCH_DIR:-$HOME/.cache/tabulon-bench}
mkdir -p "$data"
exe=./build-rel/src/tabulon-export
if [ ! -x "$exe" ] || [ ! -x ./build-rel/tools/mkmdb/mkmdb ]; then
  cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABULON_TESTS=OFF >/dev/null
  cmake --build build-rel --parallel "$(nproc)" --target tabulon-export tabulon-reader tabulon-regional mkmdb >/dev/null
fi
many=$data/tables-$count.mdb
[ -f "$many" ] || ./build-rel/tools/mkmdb/mkmdb "$many" --tables "$count" >/dev/null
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
for i in $(seq "$runs"); do
  rm -rf "$out"/*
  measure list "$exe" "$many"
  measure sqlite "$exe" --sqlite "$out/many.db" "$many"
  measure xlsx "$exe" --xlsx "$out/many.xlsx" "$many"
  measure all "$exe" --all "$out/all" "$many"
done
tables=$(python3 -c "import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute(\"select count(*) from sqlite_master where type = 'table'\").fetchone()[0])" "$out/many.db")
[ "$tables" = "$count" ] || { echo "the SQLite database holds $tables tables, not $count" >&2; exit 1; }
python3 - "$results" "$count" <<'PY'
import statistics, sys
times = {}
for line in open(sys.argv[1]):
    name, secs = line.split()
    times.setdefault(name, []).append(float(secs))
labels = {"list": "listing", "sqlite": "--sqlite", "xlsx": "--xlsx", "all": "--all"}
for name in ("list", "sqlite", "xlsx", "all"):
    print(f"{labels[name]:>9} of {sys.argv[2]} tables: median {statistics.median(times[name]) * 1000:.1f} ms"
          f" ({len(times[name])} runs)")
PY
