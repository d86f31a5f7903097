#!/usr/bin/env python3
"""Holds each program's --help to its manual page: the usage lines of --help
(the first begins with "使用法: ", the messages' language) are the forms of the page's SYNOPSIS, line for line, and the options that
--help lists (its lines that begin with "-") are the entries of the page's
OPTIONS section, no more and no fewer, each with the same argument name.
Every option named in the SYNOPSIS is one of those entries too.

  check_manuals.py PROGRAM PAGE [PROGRAM PAGE ...]
  check_manuals.py --self-test PROGRAM PAGE [PROGRAM PAGE ...]

PAGE is the page's source (data/*.1.in). --self-test checks that pages with
a form or an option more or less than the program's --help are refused.
"""
import os
import re
import subprocess
import sys

USAGE = "使用法: "
ESCAPES = [(r"\-", "-"), (r"\(dq", '"'), (r"\&", ""), (r"\e", "\\")]
FONTS = re.compile(r"\\f[BIRP]")
FONT_MACROS = {"B", "I", "BR", "RB", "BI", "IB", "RI", "IR", "SM", "SB"}


def roff_text(text):
    for escape, plain in ESCAPES:
        text = text.replace(escape, plain)
    return FONTS.sub("", text)


def macro_text(name, arguments):
    """The text a font macro line shows: .B and .I join their arguments with
    spaces, the alternating ones (.BR, .RI, ...) without."""
    words = [quoted or plain for quoted, plain in re.findall(r'"([^"]*)"|(\S+)', arguments)]
    joiner = " " if name in ("B", "I", "SM", "SB") else ""
    return joiner.join(words)


def sections(page):
    """The page's sections, each as a list of output lines (.br, .PP, .TP and
    blank lines end a line; a .TP is kept as a line of its own, followed by
    its tag, the next input line, as a line)."""
    result, current, line = {}, None, []
    tag = False

    def end_line():
        if current is not None and line:
            result[current].append(" ".join(line))
        line.clear()

    for raw in page.splitlines():
        if raw.startswith('.\\"'):
            continue
        match = re.match(r"\.(\S+)\s*(.*)", raw)
        if match:
            name, arguments = match.groups()
            if name == "SH":
                end_line()
                current = macro_text("B", arguments)
                result[current] = []
            elif name in FONT_MACROS:
                line.append(roff_text(macro_text(name, arguments)))
            elif name in ("br", "PP", "TP", "RS", "RE", "nf", "fi", "TH"):
                end_line()
                if name == "TP":
                    result[current].append(".TP")
        elif raw.strip():
            line.append(roff_text(raw.strip()))
        else:
            end_line()
        if tag:
            end_line()
        tag = bool(match) and match.group(1) == "TP"
    end_line()
    return result


def normalised(text):
    return " ".join(text.split())


def page_facts(page, program):
    parts = sections(page)
    synopsis = [normalised(l) for l in parts.get("SYNOPSIS", []) if l.split(" ", 1)[0] == program]
    named = []
    for l in parts.get("SYNOPSIS", []):
        if l.startswith("OPTIONS:"):
            named = [normalised(o) for o in l[len("OPTIONS:"):].rstrip(".").split(",")]
    options_section = parts.get("OPTIONS", [])
    options = {normalised(options_section[i + 1]) for i, l in enumerate(options_section[:-1]) if l == ".TP"}
    return synopsis, options, named


def help_facts(text, program):
    lines = text.splitlines()
    if not lines or not lines[0].startswith(USAGE):
        return None, None
    synopsis = [normalised(lines[0][len(USAGE):])]
    for l in lines[1:]:
        if l.strip().split(" ", 1)[0] == program and l.startswith(" "):
            synopsis.append(normalised(l))
    options = set()
    for l in lines[1:]:
        match = re.match(r"  (-\S.*?)(?:\s{2,}|$)", l)
        if match:
            options.add(normalised(match.group(1)))
    return synopsis, options


def compare(program_path, page):
    """The differences between the program's --help and the page, as texts."""
    program = program_path.rsplit("/", 1)[-1]
    run = subprocess.run([program_path, "--help"], capture_output=True, text=True, encoding="utf-8",
                         env={**os.environ, "LC_ALL": "C.UTF-8"})
    problems = []
    if run.returncode != 0:
        problems.append(f"{program} --help exits with {run.returncode}")
    help_synopsis, help_options = help_facts(run.stdout, program)
    if help_synopsis is None:
        return problems + [f"{program} --help does not begin with '{USAGE}'"]
    page_synopsis, page_options, named = page_facts(page, program)
    if not page_synopsis or not page_options:
        return problems + [f"the manual page of {program} has no SYNOPSIS forms or no OPTIONS entries"]
    if help_synopsis != page_synopsis:
        problems.append(f"{program}: the forms of --help {help_synopsis} are not the SYNOPSIS {page_synopsis}")
    for option in sorted(help_options - page_options):
        problems.append(f"{program}: --help lists '{option}', the manual page's OPTIONS do not")
    for option in sorted(page_options - help_options):
        problems.append(f"{program}: the manual page's OPTIONS have '{option}', --help does not")
    for option in named:
        if option not in page_options:
            problems.append(f"{program}: the SYNOPSIS names '{option}', the OPTIONS do not")
    return problems


def self_test(program_path, page):
    program = program_path.rsplit("/", 1)[-1]
    if compare(program_path, page):
        sys.exit("self-test: the page given does not match to begin with")
    tags = [m.start() for m in re.finditer(r"^\.TP\n", page, re.M)]
    first_synopsis = page.index(".B " + program)
    changed = {
        "an option left out": page[: tags[0]] + page[page.index(".TP", tags[0] + 1):],
        "an option more": page.replace(".SH EXIT STATUS", ".TP\n.B \\-\\-verbose\nMore.\n.SH EXIT STATUS")
        if ".SH EXIT STATUS" in page
        else page.replace(".SH ENVIRONMENT", ".TP\n.B \\-\\-verbose\nMore.\n.SH ENVIRONMENT"),
        "an argument renamed": re.sub(r"^(\.BI? \S+) \" [A-Z]+\"$", r'\1 " OTHER"', page, count=1, flags=re.M)
        if re.search(r"^\.BI? \S+ \" [A-Z]+\"$", page, re.M)
        else None,
        "a form more": page[:first_synopsis] + ".B " + program + "\n.I OTHER\n.br\n" + page[first_synopsis:],
        "a form changed": page[:first_synopsis] + page[first_synopsis:].replace("[ ", "[ \\-\\-x ", 1),
    }
    for what, text in changed.items():
        if text is None:
            continue
        if text == page:
            sys.exit(f"self-test: could not make the page with {what}")
        if not compare(program_path, text):
            sys.exit(f"self-test: a page with {what} was not refused")
    print(f"self-test: {', '.join(w for w, t in changed.items() if t is not None)}: each refused")


def main(args):
    testing = bool(args) and args[0] == "--self-test"
    if testing:
        args = args[1:]
    if not args or len(args) % 2:
        sys.exit(__doc__)
    if testing:
        for program_path, page_path in zip(args[::2], args[1::2]):
            self_test(program_path, open(page_path, encoding="utf-8").read())
        return 0
    problems = []
    for program_path, page_path in zip(args[::2], args[1::2]):
        problems += compare(program_path, open(page_path, encoding="utf-8").read())
    for problem in problems:
        print("FAIL:", problem, file=sys.stderr)
    if problems:
        return 1
    print("each program's --help has the forms and options of its manual page")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
