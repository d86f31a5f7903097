#!/usr/bin/env bash
# tabulon-export's typed targets on the benchmark's big table (1,000,000
# records): --sqlite against the peers' way, mdb-schema's SQLite schema into
# sqlite3, then mdb-export -I sqlite's INSERT statements piped into sqlite3
# inside one BEGIN/COMMIT, in turn (A B A B ...), RUNS pairs (default 5); and
# --xlsx of a table of 200,000 records of the same mix, RUNS times. Prints
# the medians of wall time (bench/timed.py) and peak memory (GNU time's, of
# the command and the processes it waited for: timed.py's own figure counts
# its Python too), and the median of the ratios of the pairs; checks that
# both SQLite databases hold every record.
#
#   bash bench/typed_exports.sh [RUNS]     (after bench/run.sh made build-rel and the data)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
data=${TABULON_BENCH_DIR:-$HOME/.cache/tabulon-bench}
big=$data/big.mdb
exe=./build-rel/src/tabulon-export
[ -f "$big" ] && [ -x "$exe" ] || { echo "run bench/run.sh first" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (scripts/setup.sh installs it)" >&2; exit 1; }
sheet=$data/big-200000.mdb
[ -f "$sheet" ] || ./build-rel/tools/mkmdb/mkmdb "$sheet" --rows 200000 >/dev/null
out=$(mktemp -d)
results=$(mktemp)
trap 'rm -rf "$out" "$results"' EXIT

# measure NAME COMMAND...: one run; records "NAME seconds peak-KB".
measure() {
  local name=$1 secs
  shift
  read -r secs _ < <(python3 bench/timed.py /dev/null /usr/bin/time -f %M -o "$out/peak" "$@")
  echo "$name $secs $(tail -n 1 "$out/peak")" >>"$results"
}
# The peers' way, as one command: the schema, then the records in one transaction.
peer="mdb-schema '$big' sqlite | sqlite3 '$out/peer.db' && { echo 'BEGIN;'; mdb-export -I sqlite '$big' big; echo 'COMMIT;'; } | sqlite3 '$out/peer.db'"
for i in $(seq "$runs"); do
  rm -f "$out/peer.db" "$out/tabulon.db" "$out/sheet.xlsx"
  measure sqlite "$exe" --sqlite "$out/tabulon.db" "$big"
  measure peer bash -c "$peer"
  measure xlsx "$exe" --xlsx "$out/sheet.xlsx" "$sheet"
done
for db in tabulon peer; do
  count=$(sqlite3 "$out/$db.db" 'SELECT count(*) FROM big')
  [ "$count" = 1000000 ] || { echo "$db.db holds $count records" >&2; exit 1; }
done
python3 - "$results" <<'PY'
import sys, statistics as st
rows = [l.split() for l in open(sys.argv[1])]
def series(name, col): return [float(r[col]) for r in rows if r[0] == name]
med = lambda name, col: st.median(series(name, col))
ratios = [a / b for a, b in zip(series("sqlite", 1), series("peer", 1))]
print(f"--sqlite, 1,000,000 records: {med('sqlite', 1):.3f} s, peak {med('sqlite', 2) / 1024:.1f} MB "
      f"(runs {' '.join(f'{x:.2f}' for x in series('sqlite', 1))})")
print(f"mdb-schema | sqlite3, mdb-export -I sqlite | sqlite3 in one transaction: {med('peer', 1):.3f} s, "
      f"peak {med('peer', 2) / 1024:.1f} MB (runs {' '.join(f'{x:.2f}' for x in series('peer', 1))})")
print(f"ratio --sqlite / peer: median {st.median(ratios):.3f} (goal <= 0.20; runs {' '.join(f'{x:.3f}' for x in ratios)})")
print(f"--xlsx, 200,000 records: {med('xlsx', 1):.3f} s, peak {med('xlsx', 2) / 1024:.1f} MB (goal < 64 MB; "
      f"runs {' '.join(f'{x:.2f}' for x in series('xlsx', 1))})")
PY
