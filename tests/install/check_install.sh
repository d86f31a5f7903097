#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what is there: the
# programs, the reader process where they find it, the desktop entry, the
# icons, the metainfo, the manual pages, the copyright files and changelogs;
# runs the installed programs; builds the two Debian packages and compares
# their files and dependencies. (Lintian on packages built as a distribution
# builds them: check_lintian.sh.)
#
#   check_install.sh BUILD_DIR MKMDB APP_ID VERSION
set -euo pipefail
build=$1 mkmdb=$2 app=$3 version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

# The installed files, exactly.
expected=$(sort <<LIST
bin/tabulon
bin/tabulon-export
libexec/tabulon/tabulon-reader
libexec/tabulon/tabulon-regional.so
share/applications/$app.desktop
share/metainfo/$app.metainfo.xml
share/icons/hicolor/scalable/apps/$app.svg
share/icons/hicolor/16x16/apps/$app.png
share/icons/hicolor/22x22/apps/$app.png
share/icons/hicolor/24x24/apps/$app.png
share/icons/hicolor/32x32/apps/$app.png
share/icons/hicolor/48x48/apps/$app.png
share/icons/hicolor/64x64/apps/$app.png
share/icons/hicolor/128x128/apps/$app.png
share/icons/hicolor/256x256/apps/$app.png
share/man/man1/tabulon.1.gz
share/man/man1/tabulon-export.1.gz
share/doc/tabulon/copyright
share/doc/tabulon/changelog.gz
share/doc/tabulon-export/copyright
share/doc/tabulon-export/changelog.gz
LIST
)
# The command's package; the window's has the rest.
command_files=$(sort <<LIST
bin/tabulon-export
libexec/tabulon/tabulon-reader
libexec/tabulon/tabulon-regional.so
share/man/man1/tabulon-export.1.gz
share/doc/tabulon-export/copyright
share/doc/tabulon-export/changelog.gz
LIST
)
window_files=$(comm -23 <(echo "$expected") <(echo "$command_files"))
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$installed" = "$expected" ] || fail "installed files differ: $(diff <(echo "$expected") <(echo "$installed") | grep '^[<>]' | tr '\n' ' ')"
for p in bin/tabulon bin/tabulon-export libexec/tabulon/tabulon-reader; do
  [ -x "$prefix/$p" ] || fail "$p is not executable"
done

# Desktop entry and metainfo, as the desktop's own tools check them.
desktop=$prefix/share/applications/$app.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=tabulon %f' "$desktop" || fail "Exec line"
grep -qx "Icon=$app" "$desktop" || fail "Icon line"
grep -q '^MimeType=.*application/x-msaccess;' "$desktop" || fail "MimeType lacks application/x-msaccess"
grep -q '^MimeType=.*application/vnd.ms-access;' "$desktop" || fail "MimeType lacks application/vnd.ms-access"
grep -q '^Name\[ja\]=' "$desktop" || fail "no Japanese name"
metainfo=$prefix/share/metainfo/$app.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.txt" 2>&1 || { cat "$work/appstream.txt" >&2; fail "appstreamcli validate"; }
grep -q '<screenshot' "$metainfo" || fail "metainfo has no screenshot"
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" || fail "metainfo does not name the desktop entry"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "metainfo has no project_license"
grep -q '<url type="homepage">' "$metainfo" || fail "metainfo has no homepage"
grep -q '<developer_name>' "$metainfo" || fail "metainfo has no developer"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo's release is not $version"

# The copyright files: machine-readable, Tabulon's licence and the libraries'.
for package in tabulon tabulon-export; do
  copyright=$prefix/share/doc/$package/copyright
  head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "$package's copyright file is not machine-readable"
  grep -qx 'License: MIT' "$copyright" || fail "$package's copyright file lacks the MIT licence"
  cmp -s <(sed -n '/^ Permission is hereby granted/,$p' "$copyright" | sed 's/^ //; s/^\.$//') \
    <(sed -n '/^Permission is hereby granted/,$p' "$(dirname "$0")/../../LICENSE") \
    || fail "$package's copyright file and LICENSE differ"
  libraries=('libmdb.*LGPL-2+' 'GLib.*LGPL-2.1+' 'libseccomp.*LGPL-2.1' 'Qt 6.*LGPL-3 or GPL-2')
  # The command's own targets: SQLite databases and Excel workbooks.
  [ "$package" = tabulon-export ] && libraries+=('SQLite.*public domain' 'libxlsxwriter.*BSD-2-Clause' 'minizip.*Zlib')
  for library in "${libraries[@]}"; do
    grep -q "$library" "$copyright" || fail "$package's copyright file does not list $library"
  done
  zcat "$prefix/share/doc/$package/changelog.gz" | head -n 1 | grep -q "^tabulon ($version)" \
    || fail "$package's changelog is not for $version"
done

# Icons: each PNG as large as its folder says, the SVG well-formed.
for png in "$prefix"/share/icons/hicolor/*x*/apps/"$app".png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  got=$(identify -format '%wx%h' "$png")
  [ "$got" = "$size" ] || fail "$png is $got"
done
python3 -c 'import sys, xml.dom.minidom as m; d = m.parse(sys.argv[1]); assert d.documentElement.tagName == "svg"' \
  "$prefix/share/icons/hicolor/scalable/apps/$app.svg" || fail "scalable icon"

# Manual pages: formatted without warnings, naming the commands.
for page in tabulon tabulon-export; do
  gzip -t "$prefix/share/man/man1/$page.1.gz" || fail "$page.1.gz is not compressed"
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>"$work/man.err") || fail "man $page"
  [ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man $page warns"; }
  grep -q "^NAME" <<<"$out" || fail "man $page has no NAME"
  grep -Eq "^ +$page +- " <<<"$out" || fail "man $page does not name $page"
  grep -q "Tabulon $version" <<<"$out" || fail "man $page does not say version $version"
done

# The installed tabulon-export runs from the prefix and finds its reader there.
"$mkmdb" "$work/db.mdb" --tables 3 >/dev/null
export QT_QPA_PLATFORM=offscreen
list=$("$prefix/bin/tabulon-export" "$work/db.mdb") || fail "installed tabulon-export cannot list"
[ "$list" = "$(printf 't0001\nt0002\nt0003')" ] || fail "installed tabulon-export lists: $list"
"$prefix/bin/tabulon-export" "$work/db.mdb" t0002 "$work/out.tsv" || fail "installed tabulon-export cannot export"
"$build/src/tabulon-export" "$work/db.mdb" t0002 "$work/ref.tsv"
cmp -s "$work/out.tsv" "$work/ref.tsv" || fail "installed export differs from the build's"
# A currency or date value loads the regional settings' module, from the
# installation too (mkmdb's big table has both).
"$mkmdb" "$work/big.mdb" --rows 5 >/dev/null
"$prefix/bin/tabulon-export" "$work/big.mdb" big "$work/big.tsv" || fail "installed tabulon-export cannot export dates"
"$build/src/tabulon-export" "$work/big.mdb" big "$work/big-ref.tsv"
cmp -s "$work/big.tsv" "$work/big-ref.tsv" || fail "installed export of dates differs from the build's"
[ -n "$(find "$prefix/libexec/tabulon/tabulon-regional.so" -perm -u+x 2>/dev/null)" ] \
  && fail "the regional settings' module is executable"
# The SQLite and Excel targets, through the system's libraries.
"$prefix/bin/tabulon-export" --sqlite "$work/db.sqlite" "$work/db.mdb" || fail "installed tabulon-export cannot write SQLite"
"$prefix/bin/tabulon-export" --xlsx "$work/db.xlsx" "$work/db.mdb" || fail "installed tabulon-export cannot write a workbook"
tables=$(python3 -c 'import sqlite3, sys; print(" ".join(r[0] for r in sqlite3.connect(sys.argv[1]).execute(
  "SELECT name FROM sqlite_master WHERE type = '"'table'"' ORDER BY name")))' "$work/db.sqlite")
[ "$tables" = "t0001 t0002 t0003" ] || fail "installed --sqlite wrote the tables: $tables"
python3 -c 'import sys, zipfile; sys.exit("xl/worksheets/sheet3.xml" not in zipfile.ZipFile(sys.argv[1]).namelist())' \
  "$work/db.xlsx" || fail "installed --xlsx wrote no third sheet"
[ "$("$prefix/bin/tabulon-export" --version)" = "tabulon-export $version" ] || fail "--version"
[ "$("$prefix/bin/tabulon" --version)" = "tabulon $version" ] || fail "tabulon --version"
# Without the installed reader it fails: it was that reader it used.
mv "$prefix/libexec/tabulon/tabulon-reader" "$work/moved-reader"
if "$prefix/bin/tabulon-export" "$work/db.mdb" >/dev/null 2>&1; then fail "tabulon-export ran without its reader"; fi
mv "$work/moved-reader" "$prefix/libexec/tabulon/tabulon-reader"

# The Debian packages hold the same files under /usr, split between them;
# the window's depends on the command's (the reader), Qt's platform plugins
# and the window's fonts; the command's needs no Qt GUI library.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.txt" 2>&1) \
  || { cat "$work/cpack.txt" >&2; fail "cpack"; }
for package in tabulon tabulon-export; do
  deb=$work/package/${package}_${version}_$(dpkg --print-architecture).deb
  if [ ! -f "$deb" ]; then
    fail "no package $deb: $(ls "$work/package")"
    continue
  fi
  if [ "$package" = tabulon ]; then files=$window_files; else files=$command_files; fi
  packaged=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort)
  [ "$packaged" = "$files" ] || fail "$package's files differ: $(diff <(echo "$files") <(echo "$packaged") | grep '^[<>]' | tr '\n' ' ')"
  [ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "package name of $deb"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$package's version: $(dpkg-deb -f "$deb" Version)"
  [ "$(dpkg-deb -f "$deb" Maintainer)" = "Tabulon developers <tabulon@example.org>" ] || fail "$package's maintainer"
  depends=$(dpkg-deb -f "$deb" Depends)
  if [ "$package" = tabulon ]; then
    wanted="tabulon-export libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins fonts-wine fonts-ipafont-gothic"
    unwanted="libsqlite3-0 libxlsxwriter4"
  else
    wanted="libmdb3 libseccomp2 libsqlite3-0 libxlsxwriter4 libminizip1 libc6"  # GLib comes with libmdb3
    unwanted="libqt6widgets6 libqt6gui6 qt6-qpa-plugins fonts-wine fonts-ipafont-gothic"
  fi
  for d in $wanted; do
    grep -q "\(^\|[ ,]\)$d\b" <<<"$depends" || fail "$package does not depend on $d: $depends"
  done
  for d in $unwanted; do
    ! grep -q "\(^\|[ ,]\)$d\b" <<<"$depends" || fail "$package depends on $d: $depends"
  done
done
grep -q "tabulon-export (= $version)" <<<"$(dpkg-deb -f "$work/package/tabulon_${version}_$(dpkg --print-architecture).deb" Depends 2>/dev/null)" \
  || fail "tabulon does not depend on this very tabulon-export"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install checks passed"
