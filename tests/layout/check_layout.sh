#!/usr/bin/env bash
# The walls between the folders of src/: each folder includes only its own
# headers and those of the folders listed for it below. So dependencies
# point one way: src/app uses the subsystems, nothing below src/app includes
# it; the reader process (src/reader) includes nothing of the program but
# itself and what both processes share (src/readerlink), and nothing outside
# it includes src/reader; the platform's Qt-free and Qt Core roles never
# include its widgets (src/platform/ui), and neither do tabulon-export's
# folders nor the engine's caller (src/db), which writes into the grid's
# model (src/grid/model) and never into its view. The list of column kinds
# (src/columnkind) includes nothing of the program, and every folder may
# include it. Fails, naming each include that breaks this, when a file under
# the given src/ folder does.
# docs/architecture.md describes the folders and these walls.
#
#   check_layout.sh SRC_DIR      check that tree
#   check_layout.sh --self-test  check that a tree with such includes fails
set -euo pipefail

core="platform/automation platform/text platform/files platform/version platform/errors platform/work"
# The folders whose headers every folder may include.
everywhere="columnkind"
# folder: the folders whose headers it may include besides its own (and
# those of $everywhere)
rules=(
  "columnkind:"
  "app:about db export grid jet output platform"
  "about:platform"
  "db:grid/model jet $core"
  "grid:grid/model platform"
  "grid/model:$core"
  "export:grid/model output $core"
  "output:db $core"
  "cli:db jet output $core"
  "jet:readerlink $core"
  "readerlink:"
  "reader:readerlink"
  "platform/errors:platform/text"
  "platform/text:"
  "platform/automation:platform/text platform/errors"
  "platform/files:platform/automation platform/text platform/errors"
  "platform/version:platform/text"
  "platform/work:platform/errors"
  "platform/ui:$core"
)

# Sets `target` to the folder of src/ that an include names ("platform/ui"
# for the platform's sub-folders, "grid/model" for the grid's), or to
# nothing for a header outside src/.
included_folder() {
  local path="$1"
  target=""
  while [[ "$path" == ./* || "$path" == ../* ]]; do path="${path#*/}"; done
  local first="${path%%/*}"
  [ "$first" != "$path" ] || return 0
  if [ "$first" = platform ] || [ "$first" = grid ]; then
    local rest="${path#"$first"/}"
    [ "${rest%%/*}" != "$rest" ] && first="$first/${rest%%/*}"
  fi
  target="$first"
}

allowed() {
  local wanted="$1" item
  shift
  for item in $everywhere; do
    [ "$wanted" = "$item" ] && return 0
  done
  for item in "$@"; do
    [ "$wanted" = "$item" ] && return 0
    # "platform" allows every role of the platform, "grid" the grid's model.
    [ "$item" = platform ] && [[ "$wanted" == platform* ]] && return 0
    [ "$item" = grid ] && [[ "$wanted" == grid* ]] && return 0
  done
  return 1
}

check() {
  local src="$1" found=0 rule folder target line file included
  local known=" app about db grid export output cli jet readerlink reader platform columnkind "
  for rule in "${rules[@]}"; do
    folder="${rule%%:*}"
    read -r -a allow <<<"${rule#*:}"
    [ -d "$src/$folder" ] || continue
    local include_line='^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*)[">]'
    while IFS= read -r line; do
      [[ "$line" =~ $include_line ]] || continue
      file="${BASH_REMATCH[1]}"
      included="${BASH_REMATCH[3]}"
      included_folder "$included"
      [ -n "$target" ] || continue
      [[ "$known" == *" ${target%%/*} "* ]] || continue
      [ "$target" = "$folder" ] && continue
      allowed "$target" "${allow[@]}" && continue
      echo "src/$folder may not include $included: ${file#"$src"/}:${BASH_REMATCH[2]}" >&2
      found=1
    done < <(grep -rEn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' \
               "$src/$folder" || true)
  done
  # Every folder of src/ has its rule, so that a new one cannot slip past.
  local dir
  for dir in "$src"/*/ "$src"/platform/*/ "$src"/grid/*/; do
    [ -d "$dir" ] || continue
    dir="${dir%/}"
    dir="${dir#"$src"/}"
    [ "$dir" = platform ] && continue
    # (Not through a pipe: grep -q may end before printf has written
    # everything, and pipefail would count printf's broken pipe as no match.)
    grep -q "^$dir:" <<<"$(printf '%s\n' "${rules[@]}")" || { echo "src/$dir has no rule in check_layout.sh" >&2; found=1; }
  done
  return "$found"
}

if [ "${1:-}" = "--self-test" ]; then
  tree="$(mktemp -d)"
  trap 'rm -rf "$tree"' EXIT
  for rule in "${rules[@]}"; do mkdir -p "$tree/${rule%%:*}"; done
  echo '#include "app/Unit1.h"' >"$tree/app/Unit1.cpp"
  echo '#include "db/TableList.h"' >"$tree/app/Operations.cpp"
  echo '#include "readerlink/Reader.h"' >"$tree/reader/MdbReader.cpp"
  echo '#include "readerlink/Wire.h"' >"$tree/jet/ReaderProcess.cpp"
  echo '#include "platform/text/CodePage.h"' >"$tree/cli/ExportCommand.cpp"
  echo '#include <QWidget>' >"$tree/platform/ui/Dialogs.cpp"
  echo '#include "grid/model/GridModel.h"' >"$tree/db/TableView.cpp"
  echo '#include "grid/model/CellStore.h"' >"$tree/grid/StringGrid.cpp"
  for folder in reader readerlink jet db output platform/text grid/model; do
    echo '#include "columnkind/ColumnKind.h"' >"$tree/$folder/Kinds.cpp"
  done
  check "$tree" || { echo "self-test: a clean tree was refused" >&2; exit 1; }
  for bad in 'db/A.cpp:#include "app/Unit1.h"' 'grid/A.h:  #  include <app/ListBox.h>' \
             'export/A.cpp:#include "../app/Unit1.h"' 'about/A.cpp:#include "app/ProgramIcon.h"' \
             'platform/text/A.cpp:#include "jet/Engine.h"' 'jet/A.cpp:#include "db/ValueText.h"' \
             'reader/A.cpp:#include "jet/Engine.h"' 'reader/A.h:#include "platform/text/CodePage.h"' \
             'reader/A.cpp:#include "../db/ValueText.h"' 'jet/A.cpp:#include "reader/MdbReader.h"' \
             'cli/A.cpp:#include <reader/Libmdb.h>' 'db/A.cpp:#include "../reader/ReaderServer.h"' \
             'readerlink/A.h:#include "jet/Engine.h"' 'readerlink/A.h:#include "reader/DataPage.h"' \
             'cli/A.cpp:#include "platform/ui/Application.h"' 'output/A.cpp:#include "grid/StringGrid.h"' \
             'platform/automation/A.cpp:#include "platform/ui/WorkRunner.h"' 'newfolder/A.cpp:#include <vector>' \
             'db/A.h:#include "grid/StringGrid.h"' 'db/A.cpp:#include "platform/ui/WorkRunner.h"' \
             'grid/model/A.h:#include "grid/StringGrid.h"' 'export/A.cpp:#include "grid/ColumnFit.h"' \
             'grid/newpart/A.h:#include <vector>' 'columnkind/A.h:#include "readerlink/JetFormat.h"' \
             'columnkind/A.h:#include "platform/automation/Variant.h"' 'columnkind/A.cpp:#include "../db/FieldType.h"'; do
    file="$tree/${bad%%:*}"
    mkdir -p "$(dirname "$file")"
    echo "${bad#*:}" >"$file"
    if check "$tree" 2>/dev/null; then
      echo "self-test: not caught: ${bad%%:*}: ${bad#*:}" >&2
      exit 1
    fi
    rm "$file"
    rmdir "$tree/newfolder" "$tree/grid/newpart" 2>/dev/null || true
  done
  echo "self-test: every bad include caught"
  exit 0
fi

check "${1:?usage: check_layout.sh SRC_DIR | --self-test}"
echo "every folder of src/ includes only what its rule allows"
