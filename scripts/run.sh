#!/usr/bin/env bash
# Installs what is needed, builds Tabulon and starts it (under a virtual
# display when there is no screen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABULON_TESTS=OFF >/dev/null
cmake --build build --parallel "$(nproc)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/src/tabulon
else
  exec xvfb-run -a -s "-screen 0 1280x800x24" ./build/src/tabulon
fi
