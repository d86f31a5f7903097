#!/usr/bin/env bash
# The window with a table whose definition claims more records than it holds:
# mkmdb's table of 100,000 records, once whole and once with its record count
# set to 3,000,000 (within what its pages could hold, so the engine keeps it),
# loaded, fitted and exported by the window (tabulon-window-bench, which
# answers the export's warning Yes). Prints each run's figures and the size
# of each export; the grid should hold the same rows and the exports be the
# same bytes.
#
#   bash bench/claimed_count.sh [BUILD]     (BUILD: a build folder, default build-rel)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-rel}
if [ ! -d "$build" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABULON_TESTS=OFF >/dev/null
fi
cmake --build "$build" --parallel 4 --target tabulon-window-bench mkmdb >/dev/null
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/tools/mkmdb/mkmdb" "$dir/whole.mdb" --rows 100000
cp "$dir/whole.mdb" "$dir/claim.mdb"
python3 - "$dir/claim.mdb" <<'PY'
import sys
sys.path.insert(0, "tests/e2e")
import harness
harness.damage_database(sys.argv[1], record_count=3000000)
PY
for f in whole claim; do
  echo "== $f"
  LANG=ja_JP.UTF-8 "$build/bench/tabulon-window-bench" --no-progress "$dir/$f.mdb" big "$dir/$f.tsv"
  echo "export $(stat -c %s "$dir/$f.tsv") bytes"
done
