#!/usr/bin/env bash
# Times reading every record of mkmdb's big table (default 1,000,000 records)
# through the engine with the reader in the program's own process and
# through the reader process. Prints figures; not a test.
#
#   bench/reader_speed.sh [BUILD_DIR] [RECORDS] [ROUNDS]
# BUILD_DIR is a Release build (default build-rel, made here when missing).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-rel}"
records="${2:-1000000}"
rounds="${3:-3}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABULON_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target mkmdb bench_read_speed tabulon-reader >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tools/mkmdb/mkmdb" "$work/big.mdb" --rows "$records"
echo "file size: $(stat -c %s "$work/big.mdb") bytes"
"$build/bench/bench_read_speed" "$work/big.mdb" big "$rounds"
