#!/usr/bin/env bash
# Installs what is needed, builds Tabulon and starts it (under a virtual
# display when there is no screen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABULON_TESTS=OFF >/dev/null
cmake --build build --parallel "$(nproc)"
# Tabulon speaks Japanese: without a locale of the user's, use a Japanese one.
case "${LC_ALL:-${LANG:-C}}" in
  C|POSIX) export LANG=ja_JP.UTF-8; unset LC_ALL ;;
esac
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/src/tabulon
else
  exec xvfb-run -a -s "-screen 0 1280x800x24" ./build/src/tabulon
fi
