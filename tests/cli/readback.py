#!/usr/bin/env python3
"""Reads tabulon-export's outputs back with readers that are not the
program's own, for the tests of tests/cli:

  readback.py csv PATH ENCODING DELIMITER   rows of a CSV file (Python's csv module), as JSON
  readback.py tsv PATH NULL                 rows of a portable TSV: lines split at CR LF, fields
                                            at TAB, \\t \\r \\n \\\\ undone, NULL as null; as JSON
  readback.py numbers PATH COLUMN KIND EXPECTED
                                            each field of COLUMN of a CSV file read by float()
                                            and stored as a double or a single (KIND d or f)
                                            must have the bits of the same line of EXPECTED
                                            (hexadecimal, little-endian); prints "ok N"
  readback.py xlsx PATH                     the cells of the first sheet (openpyxl), as JSON:
                                            texts as they are, numbers as repr() writes them
  readback.py sqlite PATH                   every table of a SQLite database (Python's sqlite3), as
                                            JSON: {"tables": [{"name", "columns": [[NAME, DECLARED
                                            TYPE]], "count", "rows": [[[typeof(), VALUE]]]}]}; a REAL
                                            as repr(), a BLOB in hexadecimal
  readback.py design PATH                   the design of a SQLite database (Python's sqlite3), as JSON:
                                            {"tables": [{"name", "sql", "columns": [[NAME, TYPE, NOTNULL,
                                            DEFAULT, PK]], "indexes": [{"name", "unique", "origin",
                                            "columns": [[NAME, DESC]]}], "foreign_keys": [[TABLE, [FROM],
                                            [TO], ON UPDATE, ON DELETE]]}], "views": [{"name", "sql",
                                            "columns", "rows"}], "queries": [[NAME, KIND, ACCESS SQL, VIEW,
                                            REASON]] or null}; "tabulon.queries" not among the tables
  readback.py design-script PATH            the same of a new database made by running the SQL script
                                            at PATH (sqlite3's executescript)
  readback.py defaults PATH TABLE           a record of TABLE made of its defaults alone (INSERT ... DEFAULT
                                            VALUES into a copy of the database in memory), as JSON:
                                            [[COLUMN, typeof(), VALUE]]
  readback.py workbook PATH                 every sheet of a workbook (openpyxl), as JSON: {"sheets":
                                            [{"name", "freeze", "rows": [[[KIND, VALUE, NUMBER FORMAT,
                                            BOLD]]]}]}, KIND one of s (text), n (number), b (boolean),
                                            d (date and time), t (time), null (empty)
  readback.py jsonl PATH                    the lines of a JSON Lines file (Python's json), each
                                            [[KEY, TYPE, VALUE]] with TYPE the Python type's name;
                                            fails unless every line is an object
"""
import csv
import json
import struct
import sys


def read_csv(path, encoding, delimiter):
    with open(path, newline="", encoding=encoding) as f:
        return list(csv.reader(f, delimiter=delimiter, strict=True))


def unescape(field):
    out, i = [], 0
    while i < len(field):
        c = field[i]
        if c == "\\":
            nxt = field[i + 1]
            out.append({"t": "\t", "r": "\r", "n": "\n", "\\": "\\"}[nxt])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_tsv(path, null):
    data = open(path, "rb").read().decode("utf-8")
    if not data.endswith("\r\n"):
        raise SystemExit("the last line has no CR LF")
    rows = []
    for line in data[:-2].split("\r\n"):
        rows.append([None if field == null else unescape(field) for field in line.split("\t")])
    return rows


def check_numbers(path, column, kind, expected_path):
    rows = read_csv(path, "utf-8", ",")[1:]
    expected = open(expected_path).read().split()
    if len(rows) != len(expected):
        raise SystemExit(f"{len(rows)} rows for {len(expected)} numbers")
    for row, bits in zip(rows, expected):
        text = row[column]
        got = struct.pack("<" + kind, float(text)).hex()
        if got != bits:
            raise SystemExit(f"{text!r} reads back as {got}, stored {bits}")
    print(f"ok {len(rows)}")


def read_xlsx(path):
    """Each cell as its text, a number as the shortest text that reads back
    to it (repr), an empty cell as null."""
    import openpyxl
    sheet = openpyxl.load_workbook(path).worksheets[0]
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for cell in row:
            value = cell.value
            if value is None or isinstance(value, str):
                cells.append(value)
            elif isinstance(value, bool):
                cells.append("true" if value else "false")
            elif isinstance(value, int):
                cells.append(str(value))
            elif isinstance(value, float):
                cells.append(repr(value))
            else:
                cells.append(f"{type(value).__name__}: {value}")
        rows.append(cells)
    return rows


def read_sqlite(path):
    import sqlite3
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    db.text_factory = str
    tables = []
    names = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid")]
    def q(name):
        return '"' + name.replace('"', '""') + '"'
    for name in names:
        quoted = q(name)
        columns = [[r[1], r[2]] for r in db.execute(f"PRAGMA table_info({quoted})")]
        selected = ", ".join(f"typeof({q(column)}), {q(column)}" for column, _ in columns)
        rows = []
        for r in db.execute(f"SELECT {selected} FROM {quoted} ORDER BY rowid"):
            row = []
            for kind, value in zip(r[0::2], r[1::2]):
                if kind == "real":
                    value = repr(value)
                elif kind == "blob":
                    value = bytes(value).hex()
                elif kind == "integer":
                    value = str(value)
                row.append([kind, value])
            rows.append(row)
        count = db.execute(f"SELECT count(*) FROM {quoted}").fetchone()[0]
        tables.append({"name": name, "columns": columns, "count": count, "rows": rows})
    return {"tables": tables}


def read_design_of(db):
    def q(name):
        return '"' + name.replace('"', '""') + '"'
    out = {"tables": [], "views": [], "queries": None}
    entries = list(db.execute("SELECT type, name, sql FROM sqlite_master WHERE type IN ('table', 'view') "
                              "ORDER BY rowid"))
    for kind, name, sql in entries:
        if kind == "view":
            columns = [r[1] for r in db.execute(f"PRAGMA table_info({q(name)})")]
            rows = [list(r) for r in db.execute(f"SELECT * FROM {q(name)}")]
            out["views"].append({"name": name, "sql": sql, "columns": columns, "rows": rows})
            continue
        if name == "tabulon.queries":
            out["queries"] = [list(r) for r in db.execute(
                'SELECT name, kind, access_sql, view, reason FROM "tabulon.queries" ORDER BY rowid')]
            continue
        columns = [[r[1], r[2], r[3], r[4], r[5]] for r in db.execute(f"PRAGMA table_info({q(name)})")]
        indexes = []
        for r in sorted(db.execute(f"PRAGMA index_list({q(name)})"), key=lambda r: r[1]):
            parts = [[x[2], x[3]] for x in db.execute(f"PRAGMA index_xinfo({q(r[1])})") if x[5] == 1]
            indexes.append({"name": r[1], "unique": r[2], "origin": r[3], "columns": parts})
        keys = {}
        for r in db.execute(f"PRAGMA foreign_key_list({q(name)})"):
            key = keys.setdefault(r[0], [r[2], [], [], r[5], r[6]])
            key[1].append(r[3])
            key[2].append(r[4])
        out["tables"].append({"name": name, "sql": sql, "columns": columns, "indexes": indexes,
                              "foreign_keys": [keys[k] for k in sorted(keys)]})
    return out


def read_design(path):
    import sqlite3
    return read_design_of(sqlite3.connect(f"file:{path}?mode=ro", uri=True))


def read_design_script(path):
    import sqlite3
    db = sqlite3.connect(":memory:")
    db.executescript(open(path, encoding="utf-8").read())
    return read_design_of(db)


def read_defaults(path, table):
    import sqlite3
    db = sqlite3.connect(":memory:")
    sqlite3.connect(f"file:{path}?mode=ro", uri=True).backup(db)
    quoted = '"' + table.replace('"', '""') + '"'
    cursor = db.execute(f"INSERT INTO {quoted} DEFAULT VALUES")
    names = [r[1] for r in db.execute(f"PRAGMA table_info({quoted})")]
    selected = ", ".join(f'typeof("{n}"), "{n}"' for n in names)
    row = db.execute(f"SELECT {selected} FROM {quoted} WHERE rowid = ?", (cursor.lastrowid,)).fetchone()
    return [[n, row[2 * i], row[2 * i + 1]] for i, n in enumerate(names)]


def read_workbook(path):
    """Every cell as [KIND, VALUE, NUMBER FORMAT, BOLD]; a text with Excel's
    _xHHHH_ escapes undone, as Excel reads it (openpyxl leaves them in the
    texts of cells written inline)."""
    import datetime
    import openpyxl
    from openpyxl.utils.escape import unescape
    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        rows = []
        for row in sheet.iter_rows():
            cells = []
            for cell in row:
                value = cell.value
                if value is None:
                    kind = None
                elif isinstance(value, str):
                    kind, value = "s", unescape(value)
                elif isinstance(value, bool):
                    kind, value = "b", "true" if value else "false"
                elif isinstance(value, (int, float)):
                    kind, value = "n", repr(value)
                elif isinstance(value, datetime.datetime):
                    kind, value = "d", value.isoformat(sep=" ")
                elif isinstance(value, datetime.time):
                    kind, value = "t", value.isoformat()
                else:
                    kind, value = type(value).__name__, str(value)
                cells.append([kind, value, cell.number_format, bool(cell.font.b)])
            rows.append(cells)
        sheets.append({"name": sheet.title, "freeze": sheet.freeze_panes, "rows": rows})
    return {"sheets": sheets}


def read_jsonl(path):
    data = open(path, "rb").read()
    if data and not data.endswith(b"\n"):
        raise SystemExit("the last line has no LF")
    lines = []
    for number, line in enumerate(data.decode("utf-8").split("\n")[:-1] if data else [], 1):
        record = json.loads(line)
        if not isinstance(record, dict):
            raise SystemExit(f"line {number} is no object")
        lines.append([[key, type(value).__name__, repr(value) if isinstance(value, float) else value]
                      for key, value in record.items()])
    return lines


def main(args):
    what = args[0]
    if what == "csv":
        out = read_csv(args[1], args[2], args[3])
    elif what == "tsv":
        out = read_tsv(args[1], args[2])
    elif what == "numbers":
        return check_numbers(args[1], int(args[2]), args[3], args[4])
    elif what == "xlsx":
        out = read_xlsx(args[1])
    elif what == "sqlite":
        out = read_sqlite(args[1])
    elif what == "workbook":
        out = read_workbook(args[1])
    elif what == "design":
        out = read_design(args[1])
    elif what == "defaults":
        out = read_defaults(args[1], args[2])
    elif what == "design-script":
        out = read_design_script(args[1])
    elif what == "jsonl":
        out = read_jsonl(args[1])
    else:
        raise SystemExit(__doc__)
    sys.stdout.buffer.write(json.dumps(out, default=str).encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv[1:])
