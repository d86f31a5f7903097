#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tabulon
# needs, and generates the locales the tests use. Safe to run again.
set -euo pipefail

# fonts-wine: the window's Tahoma. openbox, xdotool, xclip, python3: the
# end-to-end tests of the window under Xvfb (tests/e2e); ibus and ibus-anthy
# (with python3-gi, which the Anthy engine runs on): the real input method
# those tests type Japanese through (test-only, not shipped).
# python3-openpyxl: reading back spreadsheets in the export tests.
# libsqlite3-dev and libxlsxwriter-dev: tabulon-export's SQLite and Excel
# targets (libminizip-dev: the workbook read back once written); sqlite3: the
# command the benchmark of --sqlite compares with.
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6opengl6-dev
  libgl1-mesa-dev libxkbcommon-dev
  googletest libgtest-dev libgmock-dev
  mdbtools mdbtools-dev libglib2.0-dev
  fonts-ipafont-gothic fonts-dejavu-core fonts-wine
  xvfb xauth imagemagick x11-utils
  openbox xdotool xclip python3 python3-openpyxl
  ibus ibus-anthy python3-gi
  locales time
  qt6-translations-l10n
  libseccomp-dev
  libsqlite3-dev libxlsxwriter-dev libminizip-dev sqlite3
  clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Locales used by the program's tests (Japanese, US English, German, and
# Japanese in the legacy EUC-JP code set), each as "NAME CHARSET".
need_gen=0
for entry in "ja_JP.UTF-8 UTF-8" "en_US.UTF-8 UTF-8" "de_DE.UTF-8 UTF-8" "ja_JP.EUC-JP EUC-JP"; do
  loc=${entry%% *}
  charset=${entry#* }
  # locale -a spells the code set in lower case without "-" (ja_JP.utf8, ja_JP.eucjp).
  listed="${loc%%.*}.$(echo "$charset" | tr -d '-' | tr 'A-Z' 'a-z')"
  if ! locale -a 2>/dev/null | grep -qix "$listed"; then
    $SUDO sed -i "s/^# *\(${loc} ${charset}\)/\1/" /etc/locale.gen
    grep -q "^${loc} ${charset}" /etc/locale.gen || echo "${loc} ${charset}" | $SUDO tee -a /etc/locale.gen >/dev/null
    need_gen=1
  fi
done
if [ "$need_gen" -eq 1 ]; then $SUDO locale-gen >/dev/null; fi
echo "setup: done"
