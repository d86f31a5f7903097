#!/usr/bin/env bash
# The walls as the built programs show them: tabulon-export needs no Qt
# library at all, neither itself nor through the libraries it loads (the
# regional settings' module that it loads when a value needs them links Qt
# Core), and no libmdb (only the reader parses files), nor the typed
# outputs' libraries at its start; the reader takes
# libmdb, GLib and libseccomp as the system's shared libraries and binds them
# as it starts; and the shipped reader imports none of the calls that only
# the test reader's probes make (mount, ptrace,
# memfd_create), while the test reader does, so that this check would see
# them.
#
#   check_programs.sh TABULON_EXPORT TABULON_READER TABULON_READER_PROBES
set -euo pipefail
export_program="$1" reader="$2" probe_reader="$3"
status=0

# The libraries a list names (one per line) hold none of Qt's or libmdb,
# and the list is not empty (so that a failed read is not taken for a pass).
refuse_libraries() {  # LIST WHAT
  local library
  for library in libQt6Widgets libQt6Gui libQt6Core libmdb; do
    if grep -q "^$library\." <<<"$1"; then
      echo "tabulon-export $2 $library" >&2
      status=1
    fi
  done
  grep -q '^libc\.' <<<"$1" || { echo "tabulon-export: no libraries read ($2)" >&2; status=1; }
}
needed="$(readelf -d "$export_program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
refuse_libraries "$needed" needs
# The typed outputs' libraries (and the OpenSSL library libxlsxwriter
# brings) are loaded when a database or a workbook is written, not at every
# start.
for library in libsqlite3 libxlsxwriter libminizip libcrypto; do
  if grep -q "^$library\." <<<"$(ldd "$export_program" | awk '{print $1}')"; then
    echo "tabulon-export loads $library at every start" >&2
    status=1
  fi
done
# Nor through the libraries it loads (a sanitizer build may link without
# --as-needed, so what they need counts too).
refuse_libraries "$(ldd "$export_program" | awk '{print $1}')" "loads through the libraries it needs"

reader_dynamic="$(readelf -d "$reader")"
reader_libraries="$(ldd "$reader")"
for library in libmdb.so.3 libglib-2.0.so.0 libseccomp.so.2; do
  grep -q "^[[:space:]]*$library => /" <<<"$reader_libraries" \
    || { echo "the reader does not use the system's $library" >&2; status=1; }
done
grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$reader_dynamic" || { echo "the reader is not bound at start (-z now)" >&2; status=1; }

probe_calls='^(mount|ptrace|memfd_create)$'
imports() { nm -D --undefined-only "$1" | awk '{print $NF}' | sed 's/@.*//'; }
if imports "$reader" | grep -E "$probe_calls"; then
  echo "the shipped reader imports the calls above" >&2
  status=1
fi
if [ "$(imports "$probe_reader" | grep -cE "$probe_calls")" -ne 3 ]; then
  echo "the test reader does not import mount, ptrace and memfd_create: this check sees nothing" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "tabulon-export needs: $(tr '\n' ' ' <<<"$needed"); the reader: $(awk '/=>/ {print $1}' <<<"$reader_libraries" | tr '\n' ' ')(bound now); the shipped reader makes no probe's calls"
exit "$status"
