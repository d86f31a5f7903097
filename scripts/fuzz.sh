#!/usr/bin/env bash
# The libFuzzer targets under fuzz/, built by clang in build-fuzz.
#
#   bash scripts/fuzz.sh build                  build the targets and write the seed corpora
#   bash scripts/fuzz.sh run SECONDS [TARGET..] fuzz each target (all by default) for SECONDS
#   bash scripts/fuzz.sh replay                 run each target once over its regression corpus
#
# Targets: database, reader, value_text, tsv_line, access_sql. Inputs that crash are left
# in build-fuzz/crashes/TARGET/; a fixed one belongs in
# fuzz/regressions/TARGET/ (the reader target takes database files: its seeds
# and regressions are the database target's). The real database files beside
# the project (../shared/fixtures), when there, are read as further seeds of
# both (never written to).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$root/build-fuzz"
all_targets=(database reader value_text tsv_line access_sql)

build() {
  bash scripts/setup.sh
  # RelWithDebInfo without its NDEBUG: the code's assertions stay active.
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" \
    -DTABULON_FUZZ=ON -DTABULON_TESTS=OFF >/dev/null
  cmake --build "$build" --parallel "${JOBS:-2}" --target fuzz_database fuzz_reader fuzz_value_text fuzz_tsv_line fuzz_access_sql fuzz_seeds
  rm -rf "$build/seeds"
  "$build/fuzz/fuzz_seeds" "$build/seeds"
}

options_of() {
  case "$1" in
    database | reader) echo "-max_len=131072 -timeout=25 -rss_limit_mb=2048" ;;
    *) echo "-max_len=4096 -timeout=10 -rss_limit_mb=2048" ;;
  esac
}

# The kind of input a target takes: its seeds' and regressions' folder.
inputs_of() {
  case "$1" in
    reader) echo database ;;
    *) echo "$1" ;;
  esac
}

run() {
  local seconds="$1"; shift
  local targets=("$@")
  [ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
  local pids=() t
  for t in "${targets[@]}"; do
    local kind
    kind="$(inputs_of "$t")"
    mkdir -p "$build/corpus/$t" "$build/crashes/$t" "fuzz/regressions/$kind"
    local extra=()
    if [ "$kind" = database ] && [ -d "$root/../shared/fixtures" ]; then extra+=("$root/../shared/fixtures"); fi
    # shellcheck disable=SC2046
    "$build/fuzz/fuzz_$t" $(options_of "$t") -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$t/" \
      "$build/corpus/$t" "$build/seeds/$kind" "fuzz/regressions/$kind" "${extra[@]}" \
      >"$build/fuzz-$t.log" 2>&1 &
    pids+=($!)
  done
  local status=0 i
  for i in "${!targets[@]}"; do
    t="${targets[$i]}"
    if wait "${pids[$i]}"; then
      echo "fuzz $t: $(grep -h 'stat::number_of_executed_units' "$build/fuzz-$t.log" | awk '{print $2}') executions ($(grep -h 'stat::average_exec_per_sec' "$build/fuzz-$t.log" | awk '{print $2}') a second), no crash"
    else
      echo "fuzz $t: FOUND A CRASH (see $build/fuzz-$t.log and $build/crashes/$t/)"
      status=1
    fi
  done
  return $status
}

replay() {
  local t status=0
  for t in "${all_targets[@]}"; do
    local kind
    kind="$(inputs_of "$t")"
    [ -d "fuzz/regressions/$kind" ] || continue
    [ -n "$(ls -A "fuzz/regressions/$kind")" ] || continue
    # shellcheck disable=SC2046
    if "$build/fuzz/fuzz_$t" $(options_of "$t") -runs=0 "fuzz/regressions/$kind" >"$build/replay-$t.log" 2>&1; then
      echo "replay $t: ok"
    else
      echo "replay $t: FAILED (see $build/replay-$t.log)"
      status=1
    fi
  done
  return $status
}

case "${1:-}" in
  build) build ;;
  run) [ $# -ge 2 ] || { echo "usage: $0 run SECONDS [TARGET...]" >&2; exit 2; }; shift; run "$@" ;;
  replay) replay ;;
  *) echo "usage: $0 build | run SECONDS [TARGET...] | replay" >&2; exit 2 ;;
esac
