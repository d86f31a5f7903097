#!/usr/bin/env bash
# The walls as the built programs show them: tabulon-export needs no Qt
# widget or GUI library and no libmdb (only the reader parses files), neither
# itself nor through the libraries it loads; and the shipped reader imports
# none of the calls that only the test reader's probes make (mount, ptrace,
# memfd_create), while the test reader does, so that this check would see
# them.
#
#   check_programs.sh TABULON_EXPORT TABULON_READER TABULON_READER_PROBES
set -euo pipefail
export_program="$1" reader="$2" probe_reader="$3"
status=0

needed="$(readelf -d "$export_program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
for library in libQt6Widgets libQt6Gui libmdb; do
  if grep -q "^$library\." <<<"$needed"; then
    echo "tabulon-export needs $library" >&2
    status=1
  fi
done
grep -q '^libQt6Core\.' <<<"$needed" || { echo "tabulon-export: no NEEDED entries read" >&2; status=1; }
# Nor through the libraries it loads (a sanitizer build may link without
# --as-needed, so what they need counts too).
loaded="$(ldd "$export_program" | awk '{print $1}')"
for library in libQt6Widgets libQt6Gui libmdb; do
  if grep -q "^$library\." <<<"$loaded"; then
    echo "tabulon-export loads $library through the libraries it needs" >&2
    status=1
  fi
done
grep -q '^libQt6Core\.' <<<"$loaded" || { echo "tabulon-export: ldd listed no libraries" >&2; status=1; }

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
[ "$status" -eq 0 ] && echo "tabulon-export needs: $(tr '\n' ' ' <<<"$needed"); the shipped reader makes no probe's calls"
exit "$status"
