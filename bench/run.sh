#!/usr/bin/env bash
# Benchmarks of Tabulon against mdb-export and mdb-tables on the same files.
# Makes (once, and keeps outside the repository) a database with a table of
# 1,000,000 records, one with 2,000 small tables and one with 3, then runs
# each pair of commands in turn, A B A B, and prints the medians of wall time
# and peak memory of each side and the median of the ratios A/B. The whole
# commands are compared too, start-up included: tabulon-export listing the
# 2,000 tables against mdb-tables -1, and exporting a small table against
# mdb-export. The window benchmark also gives the time from the selection of
# the big table until the grid holds and has painted its first screenful.
#
#   bash bench/run.sh [RUNS]        (RUNS: pairs per comparison, default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
data=${TABULON_BENCH_DIR:-$HOME/.cache/tabulon-bench}
mkdir -p "$data"

bash scripts/setup.sh >/dev/null
cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABULON_TESTS=OFF >/dev/null
cmake --build build-rel --parallel "$(nproc)" --target tabulon-export tabulon-regional tabulon-window-bench mkmdb >/dev/null

big=$data/big.mdb
many=$data/tables.mdb
[ -f "$big" ] || ./build-rel/tools/mkmdb/mkmdb "$big" --rows 1000000
[ -f "$many" ] || ./build-rel/tools/mkmdb/mkmdb "$many" --tables 2000
small=$data/three.mdb
[ -f "$small" ] || ./build-rel/tools/mkmdb/mkmdb "$small" --tables 3
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
export LANG=${LANG:-C.UTF-8}

results=$(mktemp)
log=$(mktemp)  # the window benchmark's own figures
trap 'rm -f "$results" "$log" "$data"/out-*.tsv' EXIT

# timed NAME OUTPUT COMMAND...: one run, its standard output to OUTPUT;
# records "NAME seconds peak-KB" (and the window benchmark's own figures).
timed() {
  local name=$1 out=$2; shift 2
  local secs kb
  read -r secs kb < <(python3 bench/timed.py "$out" "$@") || true
  [ -n "${kb:-}" ] || { echo "$name failed" >&2; exit 1; }
  echo "$name $secs $kb" >>"$results"
  if grep -q '^select' "$out"; then
    awk -v kb="$kb" '/^select/ {print "window-select", $2, kb}
         /^export/ {print "window-export", $2, kb}
         /^first rows/ {print "window-first-rows", $3, kb}
         /^peak after load/ {print "window-loaded", 0, $4}' "$out" >>"$results"
  elif grep -q '^open' "$out"; then
    awk '/^open/ {print "window-open", $2, 0}' "$out" >>"$results"
  fi
}

for i in $(seq "$runs"); do
  timed tabulon-export /dev/null ./build-rel/src/tabulon-export "$big" big "$data/out-tabulon.tsv" --force
  timed mdb-export "$data/out-mdb.tsv" mdb-export -d '\t' "$big" big
  timed window "$log" ./build-rel/bench/tabulon-window-bench "$big" big "$data/out-window.tsv"
  timed mdb-export-2 "$data/out-mdb.tsv" mdb-export -d '\t' "$big" big
  timed window-tables "$log" ./build-rel/bench/tabulon-window-bench "$many"
  timed mdb-tables /dev/null mdb-tables -1 "$many"
done
# The whole commands, many more pairs: each run is short.
for i in $(seq $((runs * 6))); do
  timed list-command /dev/null ./build-rel/src/tabulon-export "$many"
  timed mdb-tables-command /dev/null mdb-tables -1 "$many"
  timed small-command /dev/null ./build-rel/src/tabulon-export "$small" t0001
  timed mdb-export-command /dev/null mdb-export "$small" t0001
  timed version-command /dev/null ./build-rel/src/tabulon-export --version
done
tsv_size=$(stat -c %s "$data/out-tabulon.tsv")
cmp -s "$data/out-tabulon.tsv" "$data/out-window.tsv" || echo "WARNING: tabulon-export and the window export differ"

python3 - "$results" "$runs" "$tsv_size" <<'PY'
import sys, statistics as st
rows = [l.split() for l in open(sys.argv[1])]
runs, tsv = int(sys.argv[2]), int(sys.argv[3])
def series(name, col):
    return [float(r[col]) for r in rows if r[0] == name]
def med(name, col): return st.median(series(name, col))
def ratio(a, b):
    xs, ys = series(a, 1), series(b, 1)
    return st.median([x / y for x, y in zip(xs, ys)])
mb = lambda kb: kb / 1024
print(f"runs: {runs} pairs; TSV of the big table: {tsv/1e6:.1f} MB")
print(f"{'work':44} {'A median':>10} {'B median':>10} {'A/B':>6}  goal")
def line(label, a, b, goal):
    print(f"{label:44} {med(a,1):9.4f}s {med(b,1):9.4f}s {ratio(a,b):6.3f}  {goal}")
line("tabulon-export vs mdb-export", "tabulon-export", "mdb-export", "<= 0.15")
line("select big table (TableView+setColSize)", "window-select", "mdb-export-2", "<= 0.25")
line("first rows shown (a screenful, painted)", "window-first-rows", "mdb-export-2", "<= 0.10 s and <= 0.02")
line("export loaded grid (putTSV)", "window-export", "mdb-export-2", "<= 0.02")
line("open 2,000 tables (TableListSet)", "window-open", "mdb-tables", "<= 0.30")
line("tabulon-export DB (2,000 tables), whole command", "list-command", "mdb-tables-command", "<= 1.0")
line("tabulon-export DB t0001 (3 records), whole", "small-command", "mdb-export-command", "<= 1.5")
print(f"tabulon-export --version, whole command: {med('version-command', 1) * 1000:.1f} ms")
print(f"peak memory tabulon-export {mb(med('tabulon-export',2)):.1f} MB (goal < 24 MB); mdb-export {mb(med('mdb-export',2)):.1f} MB")
loaded = med('window-loaded', 2)
print(f"peak memory of the window with the big table loaded {mb(loaded):.1f} MB; "
      f"limit 1.0 x TSV + 100 MB = {tsv/1048576+100:.1f} MB; "
      f"peak including the export {mb(med('window',2)):.1f} MB")
PY
