#!/usr/bin/env bash
# Times mkmdb writing a table of N records (default 1,000,000) and 2,000 small
# tables, with the peak memory of each run, then checks with mdb-export that
# every record of the big table can be read back. Prints figures; not a test.
#
#   bench/mkmdb_speed.sh [BUILD_DIR] [RECORDS]
# BUILD_DIR is a Release build (default build-rel, made here when missing).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-rel}"
records="${2:-1000000}"
if [ ! -x "$build/tools/mkmdb/mkmdb" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABULON_TESTS=OFF >/dev/null
  cmake --build "$build" -j2 --target mkmdb >/dev/null
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

/usr/bin/time -f "mkmdb --rows $records: %e s, peak memory %M KB" \
  "$build/tools/mkmdb/mkmdb" "$work/big.mdb" --rows "$records"
echo "file size: $(stat -c %s "$work/big.mdb") bytes"
/usr/bin/time -f "mkmdb --tables 2000: %e s, peak memory %M KB" \
  "$build/tools/mkmdb/mkmdb" "$work/many.mdb" --tables 2000

if command -v mdb-export >/dev/null; then
  exported=$(mdb-export "$work/big.mdb" big | tail -n +2 | wc -l)
  echo "mdb-export: $exported of $records records; mdb-count: $(mdb-count "$work/big.mdb" big)"
  echo "mdb-tables: $(mdb-tables -1 "$work/many.mdb" | wc -l) tables in many.mdb"
fi
