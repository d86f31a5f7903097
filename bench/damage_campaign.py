#!/usr/bin/env python3
"""A campaign of damaged files against tabulon-export: many runs over damaged
copies of database files, counting crashes, hangs and silent losses.

    bench/damage_campaign.py [--runs N] [--jobs J] [--build DIR] [--seed S]
                             [--keep DIR] [FILE.mdb ...]

Bases: files that mkmdb (of the Release build in DIR, default build-rel)
writes (a table of 500 records, one of 3,000, twelve small tables, a small
shop with keys, indexes, properties, relationships and saved queries), and the
given files (copied first into a folder of the campaign's own, never read
in place again). Each run takes a base, damages a copy of it one way or
several, and exports one of the base's user tables with
`tabulon-export --csv --portable`, whose output Python's csv module reads
back. Against the same export of the undamaged base:

- a crash: the command ended by a signal, or with a status other than 0, 1
  and 3; a reader crash: its reader process ended by a signal (such runs are
  run again under strace, which shows how the reader ended);
- a hang: no end within the time limit;
- a silent loss: status 0 and fewer records than the undamaged table, or a
  record that is not one of the undamaged table's (or more often than
  there). Damage that changes bytes inside rows can change a value without
  anything to tell (the format keeps no checksums): for those runs, records
  whose values changed are counted apart, and only fewer or more records
  count as a loss.

Each damaged copy is read for its design too (`--schema`, `--queries` and
`--ddl sqlite`): a crash or a hang of those counts as a design crash or a
design hang.

The damaged copies of every finding are kept in the --keep folder. Not a
test: it prints counts.
"""

import argparse
import collections
import csv
import io
import json
import multiprocessing
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

PAGE = 4096
DATA, DEFINITION = 0x01, 0x02
TIME_LIMIT = 60

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def u32(b, at):
    return struct.unpack_from("<I", b, at)[0]


def pages_of(b):
    return len(b) // PAGE


def data_pages(b, owner):
    return [p for p in range(1, pages_of(b)) if b[p * PAGE] == DATA and u32(b, p * PAGE + 4) == owner]


def definitions(b):
    return [p for p in range(3, pages_of(b)) if b[p * PAGE] == DEFINITION and b[p * PAGE + 1] == 1]


def system_definitions(b):
    return [p for p in definitions(b) if b[p * PAGE + 40] == 0x53]


# Each kind of damage: (name, changes bytes inside rows, function(bytearray, rng, table page)).
def zero_page(b, rng, table):
    p = rng.choice(data_pages(b, table) or [rng.randrange(1, pages_of(b))])
    b[p * PAGE:(p + 1) * PAGE] = bytes(PAGE)


def garbage_page(b, rng, table):
    p = rng.randrange(1, pages_of(b))
    b[p * PAGE:(p + 1) * PAGE] = rng.randbytes(PAGE)


def swap_pages(b, rng, table):
    mine = data_pages(b, table) + [table]
    p = rng.choice(mine)
    q = rng.randrange(1, pages_of(b))
    b[p * PAGE:(p + 1) * PAGE], b[q * PAGE:(q + 1) * PAGE] = b[q * PAGE:(q + 1) * PAGE], b[p * PAGE:(p + 1) * PAGE]


def copy_page(b, rng, table):
    mine = data_pages(b, table)
    if len(mine) >= 2 and rng.random() < 0.7:
        p, q = rng.sample(mine, 2)
    else:
        p, q = rng.randrange(1, pages_of(b)), rng.choice(mine + [table])
    b[q * PAGE:(q + 1) * PAGE] = b[p * PAGE:(p + 1) * PAGE]


def record_count(b, rng, table):
    count = u32(b, table * PAGE + 16)
    new = rng.choice([0, 1, max(count - 1, 0), count + 1, count // 2, count * 2 + 7, 0xFFFFFFFF,
                      rng.randrange(0, 1 << 32)])
    struct.pack_into("<I", b, table * PAGE + 16, new & 0xFFFFFFFF)


def definition_from_system(b, rng, table):
    systems = system_definitions(b)
    if not systems:
        return record_count(b, rng, table)
    s = rng.choice(systems)
    if rng.random() < 0.5:
        b[table * PAGE:(table + 1) * PAGE], b[s * PAGE:(s + 1) * PAGE] = b[s * PAGE:(s + 1) * PAGE], b[table * PAGE:(table + 1) * PAGE]
    else:
        b[table * PAGE:(table + 1) * PAGE] = b[s * PAGE:(s + 1) * PAGE]


def slot_table(b, rng, table):
    mine = data_pages(b, table)
    if not mine:
        return zero_page(b, rng, table)
    p = rng.choice(mine) * PAGE
    count = struct.unpack_from("<H", b, p + 12)[0]
    if count == 0 or rng.random() < 0.2:
        struct.pack_into("<H", b, p + 12, rng.randrange(0, 1 << 16))
        return
    # The slot count may be damaged already: only slots within the page.
    count = min(count, (PAGE - 16) // 2)
    slot = rng.randrange(count)
    at = p + 14 + 2 * slot
    raw = struct.unpack_from("<H", b, at)[0]
    what = rng.random()
    if what < 0.3 and count > 1:
        # A moved record pointing at another record of the page.
        target = rng.randrange(count)
        struct.pack_into("<H", b, at, raw | 0x4000)
        struct.pack_into("<I", b, p + min(raw & 0x1FFF, PAGE - 4), (p // PAGE) << 8 | target)
    elif what < 0.6:
        struct.pack_into("<H", b, at, raw ^ rng.choice([0x8000, 0x4000, 0xC000]))
    else:
        struct.pack_into("<H", b, at, (raw & 0xE000) | rng.randrange(0, 0x2000))


def truncate(b, rng, table):
    cut = rng.choice([rng.randrange(0, len(b)), rng.randrange(1, pages_of(b)) * PAGE])
    del b[cut:]


def flip_bits(b, rng, table):
    for _ in range(rng.choice([1, 2, 4, 16, 64])):
        at = rng.randrange(len(b))
        b[at] ^= 1 << rng.randrange(8)


def flip_in_table(b, rng, table):
    pages = data_pages(b, table) + [table]
    for _ in range(rng.choice([1, 3, 8])):
        p = rng.choice(pages)
        at = p * PAGE + rng.randrange(PAGE)
        b[at] ^= 1 << rng.randrange(8)


def flip_in_design(b, rng, table):
    """Bits flipped in the engine's tables (the catalogue with its property
    lists, the relationships, the saved queries) and in the table's
    definition, where its indexes are."""
    pages = [table]
    for s in system_definitions(b):
        pages += [s] + data_pages(b, s)
    for _ in range(rng.choice([1, 3, 8])):
        p = rng.choice(pages)
        at = p * PAGE + rng.randrange(PAGE)
        b[at] ^= 1 << rng.randrange(8)


DAMAGE = [
    ("zero-page", False, zero_page),
    ("garbage-page", True, garbage_page),
    ("swap-pages", False, swap_pages),
    ("copy-page", False, copy_page),
    ("record-count", False, record_count),
    ("definition-from-system", False, definition_from_system),
    ("slot-table", True, slot_table),
    ("truncate", False, truncate),
    ("flip-bits", True, flip_bits),
    ("flip-in-table", True, flip_in_table),
    ("flip-in-design", True, flip_in_design),
]

DESIGN_COMMANDS = [["--schema"], ["--queries"], ["--ddl", "sqlite"]]


def design_finding(exe, path, timeout):
    """Reads the design of the damaged copy each way: a finding or None."""
    for command in DESIGN_COMMANDS:
        try:
            done = subprocess.run([exe] + command + [path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  timeout=timeout, start_new_session=True)
        except subprocess.TimeoutExpired:
            return "design hang"
        if done.returncode < 0 or done.returncode not in (0, 1, 3):
            return "design crash"
    return None


def export(exe, path, table, out, timeout):
    """Runs the command; returns (status or None for a hang or 'signal N', stderr)."""
    try:
        done = subprocess.run([exe, "--csv", "--portable", "--force", path, table, out], stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=timeout, start_new_session=True)
    except subprocess.TimeoutExpired:
        return None, b""
    return done.returncode, done.stderr


def records_of(path):
    try:
        with open(path, newline="", encoding="utf-8", errors="surrogateescape") as f:
            rows = list(csv.reader(f))
    except FileNotFoundError:
        return None
    return [tuple(r) for r in rows[1:]]


def reader_crashed(exe, path, table, out):
    """Runs the command again under strace: whether a child ended by a signal."""
    try:
        done = subprocess.run(["strace", "-f", "-qq", "-e", "trace=none", "-e", "signal=none", exe, "--csv",
                               "--portable", "--force", path, table, out], stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=TIME_LIMIT)
    except (subprocess.TimeoutExpired, FileNotFoundError):
        return False
    return b"killed by SIG" in done.stderr and b"killed by SIGKILL" not in done.stderr


def run_one(job):
    exe, base, table, reference, seed, work, keep = job
    rng = random.Random(seed)
    with open(base, "rb") as f:
        b = bytearray(f.read())
    table_name, table_page = table
    names, inside_rows = [], False
    chosen = [rng.choice(DAMAGE) for _ in range(rng.choice([1, 1, 1, 2, 3]))]
    # A cut comes last: the others work on whole pages of the table.
    chosen.sort(key=lambda d: d[2] is truncate)
    for name, rows, damage in chosen:
        if table_page >= pages_of(b):
            break
        try:
            damage(b, rng, table_page)
        except (struct.error, IndexError, ValueError):
            continue  # a damage that no longer fits what earlier ones left
        names.append(name)
        inside_rows = inside_rows or rows
    path = os.path.join(work, "d%d.mdb" % seed)
    out = os.path.join(work, "d%d.csv" % seed)
    with open(path, "wb") as f:
        f.write(b)
    status, err = export(exe, path, table_name, out, TIME_LIMIT)
    result = {"damage": "+".join(names), "status": status}
    finding = None
    if status is None:
        finding = "hang"
    elif status < 0 or status not in (0, 1, 3):
        finding = "crash"
    elif status == 1 and reader_crashed(exe, path, table_name, out):
        finding = "reader crash"
    elif status == 0:
        got = collections.Counter(records_of(out) or [])
        want = collections.Counter(reference)
        extra = got - want
        fewer = sum(got.values()) < sum(want.values())
        more = sum(got.values()) > sum(want.values())
        if fewer or more:
            finding = "silent loss"
        elif extra:
            finding = "altered values" if inside_rows else "silent loss"
    if finding is None:
        finding = design_finding(exe, path, TIME_LIMIT)
    result["finding"] = finding
    if finding:
        kept = os.path.join(keep, "%s-%d-%s.mdb" % (finding.replace(" ", "-"), seed, result["damage"]))
        shutil.copy(path, kept)
        with open(os.path.join(keep, "findings.txt"), "a") as f:
            f.write("%s\t%s\t%s\t%s\n" % (os.path.basename(kept), os.path.basename(base), table_name, status))
    for p in (path, out):
        if os.path.exists(p):
            os.remove(p)
    return result


def user_tables(exe, path):
    listed = subprocess.run([exe, path], capture_output=True, check=True).stdout.decode().splitlines()
    return listed


def definition_page_of(path, name):
    """The definition page of a user table, from the catalogue as mdb-export reads it."""
    out = subprocess.run(["mdb-export", "-b", "strip", path, "MSysObjects"], capture_output=True, text=True).stdout
    for row in csv.DictReader(io.StringIO(out)):
        if row["Name"] == name and row["Type"] == "1":
            return int(row["Id"]) & 0xFFFFFF
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=20000)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--build", default=os.path.join(ROOT, "build-rel"))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", default=None)
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    exe = os.path.join(args.build, "src", "tabulon-export")
    mkmdb = os.path.join(args.build, "tools", "mkmdb", "mkmdb")
    work = tempfile.mkdtemp(prefix="tabulon-campaign-")
    keep = args.keep or os.path.join(work, "findings")
    os.makedirs(keep, exist_ok=True)
    bases = []
    for name, made in [("rows500", ["--rows", "500"]), ("rows3000", ["--rows", "3000"]),
                       ("tables12", ["--tables", "12"]), ("design", ["--design"])]:
        path = os.path.join(work, name + ".mdb")
        subprocess.run([mkmdb, path] + made, check=True, stdout=subprocess.DEVNULL)
        bases.append(path)
    for given in args.files:
        path = os.path.join(work, "given-" + os.path.basename(given))
        shutil.copy(given, path)
        os.chmod(path, 0o644)
        bases.append(path)
    # Each base's user tables, their definition pages and their undamaged records.
    tables = []
    for base in bases:
        for name in user_tables(exe, base):
            page = definition_page_of(base, name)
            out = os.path.join(work, "reference.csv")
            status, err = export(exe, base, name, out, TIME_LIMIT)
            if status != 0 or page is None:
                print("left out: %s %s (status %s) %s" % (base, name, status, err.decode(errors="replace").strip()))
                continue
            tables.append((base, (name, page), records_of(out)))
    print("bases: %d files, %d tables" % (len(bases), len(tables)))
    rng = random.Random(args.seed)
    jobs = []
    for i in range(args.runs):
        base, table, reference = rng.choice(tables)
        jobs.append((exe, base, table, reference, args.seed * 1000003 + i, work, keep))
    counts = collections.Counter()
    statuses = collections.Counter()
    by_damage = collections.Counter()
    with multiprocessing.Pool(args.jobs) as pool:
        for n, result in enumerate(pool.imap_unordered(run_one, jobs, chunksize=8), 1):
            statuses[str(result["status"])] += 1
            if result["finding"]:
                counts[result["finding"]] += 1
                by_damage[(result["finding"], result["damage"])] += 1
            if n % 1000 == 0:
                print("%d runs: %s, findings %s" % (n, dict(statuses), dict(counts)), flush=True)
    summary = {
        "runs": args.runs,
        "statuses": dict(statuses),
        "crashes": counts["crash"],
        "reader crashes": counts["reader crash"],
        "hangs": counts["hang"],
        "design crashes": counts["design crash"],
        "design hangs": counts["design hang"],
        "silent losses": counts["silent loss"],
        "altered values (damage inside rows, status 0)": counts["altered values"],
        "findings by damage": {"%s: %s" % k: v for k, v in sorted(by_damage.items())},
        "kept": keep,
    }
    print(json.dumps(summary, indent=2, ensure_ascii=False))
    # The bases go; the folder stays only for its findings.
    for base in bases:
        os.remove(base)
    if not any(counts.values()) and args.keep is None:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    sys.exit(main())
