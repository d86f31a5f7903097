#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what is there: the
# programs, the reader process where they find it, the desktop entry, the
# icons, the metainfo and the manual pages; runs the installed
# tabulon-export; builds the Debian package and compares its files.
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
share/man/man1/tabulon.1
share/man/man1/tabulon-export.1
LIST
)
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
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>"$work/man.err") || fail "man $page"
  [ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man $page warns"; }
  grep -q "^NAME" <<<"$out" || fail "man $page has no NAME"
  grep -Eq "^ +$page +- " <<<"$out" || fail "man $page does not name $page"
done

# The installed tabulon-export runs from the prefix and finds its reader there.
"$mkmdb" "$work/db.mdb" --tables 3 >/dev/null
export QT_QPA_PLATFORM=offscreen
list=$("$prefix/bin/tabulon-export" "$work/db.mdb") || fail "installed tabulon-export cannot list"
[ "$list" = "$(printf 't0001\nt0002\nt0003')" ] || fail "installed tabulon-export lists: $list"
"$prefix/bin/tabulon-export" "$work/db.mdb" t0002 "$work/out.tsv" || fail "installed tabulon-export cannot export"
"$build/src/tabulon-export" "$work/db.mdb" t0002 "$work/ref.tsv"
cmp -s "$work/out.tsv" "$work/ref.tsv" || fail "installed export differs from the build's"
[ "$("$prefix/bin/tabulon-export" --version)" = "tabulon-export $version" ] || fail "--version"
# Without the installed reader it fails: it was that reader it used.
mv "$prefix/libexec/tabulon/tabulon-reader" "$work/moved-reader"
if "$prefix/bin/tabulon-export" "$work/db.mdb" >/dev/null 2>&1; then fail "tabulon-export ran without its reader"; fi
mv "$work/moved-reader" "$prefix/libexec/tabulon/tabulon-reader"

# The Debian package holds the same files under /usr, with the libraries the
# programs link, Qt's platform plugins and the window's fonts as dependencies.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.txt" 2>&1) \
  || { cat "$work/cpack.txt" >&2; fail "cpack"; }
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
  fail "no Debian package"
else
  packaged=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort)
  [ "$packaged" = "$expected" ] || fail "package files differ: $(diff <(echo "$expected") <(echo "$packaged") | grep '^[<>]' | tr '\n' ' ')"
  depends=$(dpkg-deb -f "$deb" Depends)
  for d in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins fonts-wine fonts-ipafont-gothic; do
    grep -q "\\b$d\\b" <<<"$depends" || fail "package does not depend on $d: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = tabulon ] || fail "package name"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install checks passed"
