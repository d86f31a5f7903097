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
    else:
        raise SystemExit(__doc__)
    sys.stdout.buffer.write(json.dumps(out, default=str).encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv[1:])
