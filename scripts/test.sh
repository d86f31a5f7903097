#!/usr/bin/env bash
# Installs what is needed, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build-test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTABULON_SANITIZE=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp"
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 120 || status=$?
# How many tests ran and which were skipped, each with the reason its test
# gave (read from the tests' output in ctest's log).
summary="$(awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $3; tests++; grab = 0; next }
  grab && /^\[  SKIPPED \]/ { grab = 0; skipped++; list = list "  " name ": " reason "\n"; next }
  grab { reason = reason (reason == "" ? "" : " ") $0; next }
  / Skipped$/ { grab = 1; reason = ""; next }
  END {
    printf "%d tests: %d ran, %d skipped\n", tests, tests - skipped, skipped
    printf "%s", list
  }' "$build/Testing/Temporary/LastTest.log")"
if [ "$status" -ne 0 ]; then
  echo "$summary"
  exit "$status"
fi
# The fuzz targets (built by clang, apart from the tests): the regression
# corpus, then about a minute of fuzzing each, all at once.
fuzz_seconds="${TABULON_FUZZ_SECONDS:-60}"
if [ "$fuzz_seconds" -gt 0 ]; then
  JOBS="$(nproc)" bash scripts/fuzz.sh build >/dev/null
  bash scripts/fuzz.sh replay
  bash scripts/fuzz.sh run "$fuzz_seconds"
fi
echo "$summary"
