#!/usr/bin/env bash
# The walls between the folders of src/. Each folder includes only its own
# headers and those of the folders listed for it below, and its library
# (src/CMakeLists.txt: one library a folder, tabulon_folder(FOLDER USES
# ...)) links only the libraries of those folders too. So dependencies
# point one way: src/app uses the subsystems, nothing below src/app
# includes it; the engine's objects (src/jet) reach the reader only through
# the reader client (src/readerclient), which speaks to it only through what
# both processes share (src/readerlink); the reader process (src/reader)
# includes nothing of the program but itself, the shared part and the list
# of column kinds, and nothing outside it includes it; Qt stays out of
# tabulon-export's folders: the platform's Qt Core part (platform/locale)
# and its widgets (platform/ui) are used by the window's folders alone; the
# engine's caller (src/db) writes into the grid's model only from its view
# part (src/db/view). Every folder of src/ has its rule and its library,
# and no source file is given to a library by name but the programs'
# entries (main.cpp) and the regional settings module's. Fails, naming
# each include or library that breaks this.
# docs/architecture.md describes the folders and these walls.
#
#   check_layout.sh SRC_DIR      check that tree (and SRC_DIR/CMakeLists.txt)
#   check_layout.sh --self-test  check that a tree that breaks the walls fails
set -euo pipefail

core="platform/automation platform/text platform/files platform/version platform/errors platform/work"
# folder: the folders whose headers it may include and whose libraries it
# may link, besides its own ("platform" stands for every role of the
# platform, "grid" for the grid and its model)
rules=(
  "app:about columnkind db db/view export grid jet output platform readerclient"
  "about:platform"
  "db:columnkind jet $core"
  "db/view:columnkind db grid/model $core"
  "grid:grid platform"
  "grid/model:platform/locale $core"
  "export:grid/model output $core"
  "output:columnkind db $core"
  "output/tables:columnkind db output $core"
  # (of db, its FieldType alone: the translation reads no database)
  "output/sql:columnkind db $core"
  "cli:columnkind db jet output output/tables readerclient $core"
  "jet:columnkind readerclient readerlink $core"
  "readerclient:columnkind readerlink $core"
  "readerclient/keeping:readerclient readerlink $core"
  "readerlink:columnkind"
  "reader:columnkind readerlink reader/probes"
  "reader/probes:columnkind reader readerlink"
  "columnkind:"
  "platform/errors:platform/text"
  "platform/text:"
  "platform/automation:platform/text platform/errors"
  "platform/files:platform/automation platform/text platform/errors"
  "platform/version:platform/text"
  "platform/work:platform/errors"
  "platform/locale:platform/automation platform/errors platform/text"
  "platform/locale/module:platform/locale platform/text"
  "platform/ui:platform/locale $core"
)
# The regional settings module's entry, the one source file besides the
# programs' main.cpp that src/CMakeLists.txt names.
module_entry="platform/locale/module/RegionalModuleEntry.cpp"

has_rule() { grep -q "^$1:" <<<"$(printf '%s\n' "${rules[@]}")"; }

# Sets `target` to the folder of src/ that an include names: the deepest
# folder with a rule that holds the header ("platform/text" for
# platform/text/CodePage.h, "output/tables" for output/tables/TablesFile.h),
# or nothing for a header outside src/.
included_folder() {
  local path="$1"
  target=""
  while [[ "$path" == ./* || "$path" == ../* ]]; do path="${path#*/}"; done
  local dir="${path%/*}"
  [ "$dir" != "$path" ] || return 0
  while :; do
    if has_rule "$dir"; then
      target="$dir"
      return 0
    fi
    [ "${dir%/*}" != "$dir" ] || return 0
    dir="${dir%/*}"
  done
}

allowed() {
  local wanted="$1" item
  shift
  for item in "$@"; do
    [ "$wanted" = "$item" ] && return 0
    [ "$item" = platform ] && [[ "$wanted" == platform/* ]] && return 0
    [ "$item" = grid ] && [[ "$wanted" == grid/* ]] && return 0
  done
  return 1
}

allow_of() {  # FOLDER: sets `allow` to its rule's list
  local rule
  for rule in "${rules[@]}"; do
    if [ "${rule%%:*}" = "$1" ]; then
      read -r -a allow <<<"${rule#*:}"
      return 0
    fi
  done
  allow=()
  return 1
}

check_includes() {
  local src="$1" found=0 rule folder line file included
  local include_line='^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*)[">]'
  for rule in "${rules[@]}"; do
    folder="${rule%%:*}"
    allow_of "$folder"
    [ -d "$src/$folder" ] || continue
    # The folder's own files, not those of the folders inside it.
    local files=()
    while IFS= read -r -d '' file; do files+=("$file"); done \
      < <(find "$src/$folder" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
    [ ${#files[@]} -gt 0 ] || continue
    while IFS= read -r line; do
      [[ "$line" =~ $include_line ]] || continue
      file="${BASH_REMATCH[1]}"
      included="${BASH_REMATCH[3]}"
      included_folder "$included"
      [ -n "$target" ] || continue
      [ "$target" = "$folder" ] && continue
      allowed "$target" "${allow[@]}" && continue
      echo "src/$folder may not include $included: ${file#"$src"/}:${BASH_REMATCH[2]}" >&2
      found=1
    done < <(grep -HEn '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${files[@]}" || true)
  done
  return "$found"
}

# The libraries of src/CMakeLists.txt: a tabulon_folder() for every folder
# that has source files (one whose only file is the module's entry aside),
# none for a folder without a rule, USES only of allowed folders, and no
# source file named but the entries.
check_libraries() {
  local src="$1" cmake="$1/CMakeLists.txt" found=0
  [ -f "$cmake" ] || { echo "no $cmake" >&2; return 1; }
  # Each call joined into one line.
  local calls
  calls="$(awk '/^[[:space:]]*tabulon_folder\(/ { line = $0; while (line !~ /\)/ && (getline more) > 0) line = line " " more; print line }' "$cmake")"
  local call folder words word uses
  declare -A declared=()
  while IFS= read -r call; do
    [ -n "$call" ] || continue
    call="${call#*tabulon_folder(}"
    call="${call%%)*}"
    read -r -a words <<<"$call"
    folder="${words[0]}"
    declared[$folder]=1
    if ! allow_of "$folder"; then
      echo "src/CMakeLists.txt: a library of $folder, which has no rule in check_layout.sh" >&2
      found=1
      continue
    fi
    uses=0
    for word in "${words[@]:1}"; do
      case "$word" in
        USES) uses=1; continue ;;
        LINKS | QT) uses=0; continue ;;
      esac
      [ "$uses" = 1 ] || continue
      allowed "$word" "${allow[@]}" && continue
      echo "src/CMakeLists.txt: the library of $folder may not link $word's" >&2
      found=1
    done
  done <<<"$calls"
  local dir name
  while IFS= read -r -d '' dir; do
    name="${dir#"$src"/}"
    local sources
    sources="$(find "$dir" -maxdepth 1 -name '*.cpp' ! -name main.cpp | sed "s|^$src/||" | grep -vx "$module_entry" || true)"
    [ -n "$sources" ] || continue
    if [ -z "${declared[$name]:-}" ]; then
      echo "src/$name has source files but no tabulon_folder() in src/CMakeLists.txt" >&2
      found=1
    fi
  done < <(find "$src" -mindepth 1 -type d -print0)
  local named
  while IFS= read -r named; do
    [[ "$named" == */main.cpp || "$named" == "$module_entry" ]] && continue
    echo "src/CMakeLists.txt names a source file, $named: a file's folder decides its library" >&2
    found=1
  done < <(grep -v '^[[:space:]]*#' "$cmake" | grep -oE '[A-Za-z0-9_/.${}-]+\.cpp' | sed 's|^\${CMAKE_CURRENT_SOURCE_DIR}/||' |
             grep -v '^\${CMAKE_SOURCE_DIR}/tools/' || true)
  return "$found"
}

check() {
  local src="$1" found=0
  check_includes "$src" || found=1
  # Every folder of src/ has its rule, so that a new one cannot slip past.
  local dir
  while IFS= read -r -d '' dir; do
    dir="${dir#"$src"/}"
    [ "$dir" = platform ] && continue
    has_rule "$dir" || { echo "src/$dir has no rule in check_layout.sh" >&2; found=1; }
  done < <(find "$src" -mindepth 1 -type d -print0)
  check_libraries "$src" || found=1
  return "$found"
}

if [ "${1:-}" = "--self-test" ]; then
  tree="$(mktemp -d)"
  trap 'rm -rf "$tree"' EXIT
  for rule in "${rules[@]}"; do mkdir -p "$tree/${rule%%:*}"; done
  cat >"$tree/CMakeLists.txt" <<'EOF'
tabulon_folder(app QT USES db grid jet
  readerclient LINKS Qt6::Widgets)
tabulon_folder(db USES jet platform/text)
tabulon_folder(db/view USES db grid/model)
tabulon_folder(jet USES readerclient readerlink)
tabulon_folder(reader USES readerlink LINKS PkgConfig::LIBMDB)
add_executable(tabulon app/main.cpp)
add_library(tabulon-regional MODULE platform/locale/module/RegionalModuleEntry.cpp)
add_executable(mkversion ${CMAKE_SOURCE_DIR}/tools/mkversion/mkversion.cpp)
EOF
  echo '#include "app/Unit1.h"' >"$tree/app/Unit1.cpp"
  echo '#include "db/TableList.h"' >"$tree/app/Operations.cpp"
  echo '#include "readerlink/Reader.h"' >"$tree/reader/MdbReader.cpp"
  echo '#include "readerlink/Wire.h"' >"$tree/jet/Database.cpp"
  echo '#include "readerclient/ReaderProcess.h"' >"$tree/jet/DatabaseState.h"
  echo '#include "grid/model/GridModel.h"' >"$tree/db/view/TableView.cpp"
  echo '#include "db/TableReading.h"' >"$tree/db/view/TableView.h"
  echo '#include "platform/text/CodePage.h"' >"$tree/db/TableList.cpp"
  echo '#include <QWidget>' >"$tree/platform/locale/module/RegionalModuleEntry.cpp"
  check "$tree" || { echo "self-test: a clean tree was refused" >&2; exit 1; }
  for bad in 'db/A.cpp:#include "app/Unit1.h"' 'grid/A.h:  #  include <app/ListBox.h>' \
             'export/A.cpp:#include "../app/Unit1.h"' 'about/A.cpp:#include "app/ProgramIcon.h"' \
             'platform/text/A.cpp:#include "jet/Engine.h"' 'jet/A.cpp:#include "db/ValueText.h"' \
             'reader/A.cpp:#include "jet/Engine.h"' 'reader/A.h:#include "platform/text/CodePage.h"' \
             'reader/A.cpp:#include "../db/ValueText.h"' 'jet/A.cpp:#include "reader/MdbReader.h"' \
             'cli/A.cpp:#include <reader/Libmdb.h>' 'db/A.cpp:#include "../reader/ReaderServer.h"' \
             'readerlink/A.h:#include "jet/Engine.h"' 'readerlink/A.h:#include "reader/DataPage.h"' \
             'readerclient/A.cpp:#include "jet/DatabaseState.h"' 'readerlink/A.h:#include "readerclient/ReaderProcess.h"' \
             'cli/A.cpp:#include "platform/ui/Application.h"' 'output/A.cpp:#include "grid/StringGrid.h"' \
             'cli/A.cpp:#include "platform/locale/QtText.h"' 'output/tables/A.cpp:#include "platform/locale/UserLocale.h"' \
             'db/A.cpp:#include "platform/locale/QtText.h"' 'db/A.cpp:#include "grid/model/GridModel.h"' \
             'output/A.cpp:#include "db/view/TableView.h"' 'output/A.cpp:#include "output/tables/TablesFile.h"' \
             'reader/probes/A.cpp:#include "jet/Engine.h"' 'columnkind/A.h:#include "readerlink/Reader.h"' \
             'platform/automation/A.cpp:#include "platform/ui/WorkRunner.h"' 'newfolder/A.cpp:#include <vector>' \
             'db/A.h:#include "grid/StringGrid.h"' 'db/A.cpp:#include "platform/ui/WorkRunner.h"' \
             'grid/model/A.h:#include "grid/StringGrid.h"' 'export/A.cpp:#include "grid/ColumnFit.h"' \
             'grid/newpart/A.h:#include <vector>' 'output/newpart/A.h:#include <vector>' \
             'platform/ui/A.cpp:#include <vector>'; do
    file="$tree/${bad%%:*}"
    mkdir -p "$(dirname "$file")"
    echo "${bad#*:}" >"$file"
    if check "$tree" 2>/dev/null; then
      echo "self-test: not caught: ${bad%%:*}: ${bad#*:}" >&2
      exit 1
    fi
    rm "$file"
    rmdir "$tree/newfolder" "$tree/grid/newpart" "$tree/output/newpart" 2>/dev/null || true
  done
  # Libraries that break the walls, and a file named by hand.
  cp "$tree/CMakeLists.txt" "$tree/CMakeLists.good"
  for bad in 'tabulon_folder(output USES db grid/model)' 'tabulon_folder(reader USES jet)' \
             'tabulon_folder(cli USES output platform/locale)' 'tabulon_folder(newfolder)' \
             'tabulon_folder(readerlink USES readerclient)' 'add_library(tabulon_x STATIC db/TableList.cpp)' \
             'target_sources(tabulon_db PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/output/TsvLine.cpp)'; do
    { cat "$tree/CMakeLists.good"; echo "$bad"; } >"$tree/CMakeLists.txt"
    if check "$tree" 2>/dev/null; then
      echo "self-test: not caught: CMakeLists.txt: $bad" >&2
      exit 1
    fi
  done
  # A folder with source files but no library.
  cp "$tree/CMakeLists.good" "$tree/CMakeLists.txt"
  echo '#include <vector>' >"$tree/output/A.cpp"
  if check "$tree" 2>/dev/null; then
    echo "self-test: not caught: src/output has source files but no library" >&2
    exit 1
  fi
  echo "self-test: every bad include and library caught"
  exit 0
fi

check "${1:?usage: check_layout.sh SRC_DIR | --self-test}"
echo "every folder of src/ includes and links only what its rule allows"
