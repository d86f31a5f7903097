#!/usr/bin/env bash
# Builds the Debian packages as a distribution would (scripts/package.sh:
# Debian's build flags, stripped) into a folder of its own and runs lintian
# on each: no error and no warning. The informational tags are printed; of
# the hardening ones only hardening-no-fortify-functions may stand (a
# program whose every fortifiable call writes into a buffer whose size only
# the running program knows, such as the reader's pread and recv into
# vectors, imports no checked variant although it is built with
# _FORTIFY_SOURCE). The build itself must have had the flags, and the
# programs must be stripped, bound now, with relro, PIE and the stack
# protector; the window keeps its version section. Skips (status 77) where
# lintian is not installed.
#
#   check_lintian.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1 work=$2
if ! command -v lintian >/dev/null; then
  echo "[  SKIPPED ] lintian is not installed (apt-get install lintian)"
  exit 77
fi
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

debs=$(JOBS=${JOBS:-2} bash "$source_dir/scripts/package.sh" "$work")
[ "$(wc -l <<<"$debs")" -eq 2 ] || fail "scripts/package.sh made: $debs"

# Every translation unit was compiled with Debian's hardening flags.
units=$(python3 -c 'import json, sys; print("\n".join(c["command"] for c in json.load(open(sys.argv[1]))))' \
  "$work/compile_commands.json")
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -O2 -Werror=format-security; do
  missing=$(grep -cv -- "$flag" <<<"$units" || true)
  [ "$missing" -eq 0 ] || fail "$missing compilations without $flag"
done

for deb in $debs; do
  echo "== lintian $(basename "$deb")"
  out=$(lintian --info --display-info --pedantic --tag-display-limit 0 "$deb" 2>&1) || true
  grep -v '^N:' <<<"$out" | grep -v 'running with root privileges' || true
  if grep -E '^(E|W): ' <<<"$out"; then fail "lintian: errors or warnings for $(basename "$deb")"; fi
  if grep -E '^[IP]: .* hardening-' <<<"$out" | grep -v 'hardening-no-fortify-functions'; then
    fail "lintian: hardening missing in $(basename "$deb")"
  fi
  extracted=$(mktemp -d)
  dpkg-deb -x "$deb" "$extracted"
  while IFS= read -r -d '' program; do
    name=${program#"$extracted"}
    headers=$(readelf -h -S -d -l -W "$program")
    imports=$(nm -D --undefined-only "$program")
    if grep -q ' \.symtab ' <<<"$headers"; then fail "$name is not stripped"; fi
    if grep -Eq ' \.(comment|note) ' <<<"$headers"; then fail "$name keeps .comment or .note"; fi
    grep -q 'GNU_RELRO' <<<"$headers" || fail "$name has no relro"
    grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$headers" || fail "$name is not bound now"
    grep -Eq 'Type: +DYN' <<<"$headers" || fail "$name is not position-independent"
    grep -q '__stack_chk_fail' <<<"$imports" || fail "$name has no stack protector"
    if [ "$name" = /usr/bin/tabulon ]; then
      grep -q ' \.tabulon_version ' <<<"$headers" || fail "$name lost its version section"
    fi
  done < <(find "$extracted/usr/bin" "$extracted/usr/libexec" -type f -print0 2>/dev/null)
  rm -rf "$extracted"
done
if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "lintian: no error and no warning for either package; the programs are hardened and stripped"
