#!/usr/bin/env bash
# Builds the Debian packages tabulon and tabulon-export as a distribution
# would: with Debian's build flags (dpkg-buildflags, every hardening feature:
# fortify, stack protector, relro, bind now, PIE), stripped, without the
# tests and benchmarks. Prints the packages' paths.
#
#   bash scripts/package.sh [BUILD_DIR]      (default: build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build-deb}")
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# CMake reads CFLAGS, CXXFLAGS and LDFLAGS, not CPPFLAGS (_FORTIFY_SOURCE).
# NDEBUG, which Debian's flags leave out: the packaged programs have no
# assertions, as a Release build has none (docs/reliability.md#assertions).
export CFLAGS="$CFLAGS $CPPFLAGS -DNDEBUG" CXXFLAGS="$CXXFLAGS $CPPFLAGS -DNDEBUG" LDFLAGS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DTABULON_TESTS=OFF -DTABULON_BENCH=OFF \
  -DTABULON_SANITIZE=OFF >/dev/null
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" >/dev/null
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/*.deb
