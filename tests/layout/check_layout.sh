#!/usr/bin/env bash
# Dependencies between the folders of src/ point one way: src/app uses the
# subsystems, the subsystems use src/platform and src/jet, and nothing below
# src/app includes it. Fails, naming each include that breaks this, when a
# file under the given src/ folder does.
#
#   check_layout.sh SRC_DIR      check that tree
#   check_layout.sh --self-test  check that a tree with such includes fails
set -euo pipefail

# folder: the folders whose headers it must not include
rules=(
  "db:app"
  "grid:app"
  "export:app"
  "about:app"
  "platform:app db grid export about cli jet"
  "jet:app db grid export about cli"
)

check() {
  local src="$1" found=0 rule folder banned
  for rule in "${rules[@]}"; do
    folder="${rule%%:*}"
    banned="${rule#*:}"
    [ -d "$src/$folder" ] || continue
    local pattern
    pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]([.]{1,2}/)*($(tr ' ' '|' <<<"$banned"))/"
    while IFS= read -r hit; do
      echo "src/$folder may not include this: ${hit#"$src"/}" >&2
      found=1
    done < <(grep -rEn --include='*.h' --include='*.cpp' "$pattern" "$src/$folder" || true)
  done
  return "$found"
}

if [ "${1:-}" = "--self-test" ]; then
  tree="$(mktemp -d)"
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree"/{app,db,grid,export,about,platform,jet}
  echo '#include "app/Unit1.h"' >"$tree/app/Unit1.cpp"
  echo '#include "db/TableList.h"' >"$tree/app/Operations.cpp"
  check "$tree" || { echo "self-test: a clean tree was refused" >&2; exit 1; }
  for bad in 'db/A.cpp:#include "app/Unit1.h"' 'grid/A.h:  #  include <app/ListBox.h>' \
             'export/A.cpp:#include "../app/Unit1.h"' 'about/A.cpp:#include "app/ProgramIcon.h"' \
             'platform/A.cpp:#include "jet/Engine.h"' 'jet/A.cpp:#include "db/ValueText.h"'; do
    file="$tree/${bad%%:*}"
    echo "${bad#*:}" >"$file"
    if check "$tree" 2>/dev/null; then
      echo "self-test: not caught: ${bad%%:*}: ${bad#*:}" >&2
      exit 1
    fi
    rm "$file"
  done
  echo "self-test: every bad include caught"
  exit 0
fi

check "${1:?usage: check_layout.sh SRC_DIR | --self-test}"
echo "no folder below src/app includes it; src/platform and src/jet include no subsystem"
