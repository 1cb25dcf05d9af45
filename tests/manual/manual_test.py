#!/usr/bin/env python3
"""Reads the manual page as a user does, at 80 columns, and tries every recipe that it and the README show.

The page is rendered by man under a UTF-8 locale and under LANG=C: no warning, no line past 80 columns, and
the byte table's columns line up in both. Each recipe below is written as the manual shows it; the test
finds it there word for word, and in the README too unless the README leaves it to the manual, runs it with
bash in a scratch folder, and compares the files it leaves with bytes written out here. Every command that
the README's sh blocks show (but for its build, install and synopsis lines) is a line of a recipe tried here,
and every line it shows after a DOS or Windows prompt is one that the DOS or Windows manual shows, whose
examples the release and Windows tests try.

The byte tables of the manual page and of the README must give every byte the replacement that the fixture of
replacements gives it; a byte that the manual's tables leave out must become one space, as its prose says of
A8 to FF.

The page of gscour-files is rendered and checked the same way, and its examples tried. The documents beside
the README (doc/PACKAGING.md, doc/HACKING.md, bench/README.md) are held to what they state: the version each
writes out is the build's, the table of the tests' packages names packages of the tools' list, and no code
block passes 80 columns. The README, the users' document, names no source file and no internal of the code.

Usage: manual_test.py gscour.1 GSCOUR_DIR README.md gscour-files.1
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import expected  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "files"))
import many_runs_test  # noqa: E402

WIDTH = 80
DATE = 1_000_000_000  # the modification time every fixture starts with
STDOUT = "<standard output>"

# (name, recipe, files before, files after: bytes, or None for "must not exist" (STDOUT for what it prints),
#  expected status, files whose date must stay DATE)
RECIPES = [
    ("one file", "gscour <letter.txt >letter.asc",
     {"letter.txt": b"Plat du jour:\tcr\x8ame\r\n"}, {"letter.asc": b"Plat du jour:" + b" " * 8 + b"creme\r\n"}, 0, []),
    ("in place", "gscour-files -i letter.txt",
     {"letter.txt": b"Caf\x82\t!\r\n"}, {"letter.txt": b"Caf" + b"e" + b" " * 8 + b"!\r\n"}, 0, ["letter.txt"]),
    ("in place, empty file left alone", "gscour-files -i letter.txt",
     {"letter.txt": b""}, {"letter.txt": b""}, 0, ["letter.txt"]),
    ("a folder, its subfolders and names with spaces", "gscour-files -r -o clean docs",
     {"docs/LETTRE.TXT": b"Caf\x82\n", "docs/My letters/b.txt": b"", "docs/My letters/C.TXT": b"\x91\x1a"},
     {"clean/docs/LETTRE.TXT": b"Cafe\n", "clean/docs/My letters/b.txt": None, "clean/docs/My letters/C.TXT": b"ae "},
     0, ["clean/docs/LETTRE.TXT", "clean/docs/My letters/C.TXT"]),
    ("UTF-8 input", """\
set -o pipefail
iconv -f UTF-8 -t CP437//TRANSLIT notes.txt | gscour >notes.asc""",
     {"notes.txt": "5 € für café\n".encode()}, {"notes.asc": b"5 EUR fur cafe\n"}, 0, []),
    ("UTF-8 input that is not UTF-8 fails", """\
set -o pipefail
iconv -f UTF-8 -t CP437//TRANSLIT notes.txt | gscour >notes.asc""",
     {"notes.txt": b"caf\xe9\n"}, {}, 1, []),
    ("CP850 input", """\
set -o pipefail
iconv -f CP850 -t CP437//TRANSLIT lettre.txt | gscour >lettre.asc""",
     {"lettre.txt": b"\xd2tre \x85 l'h\x93tel, \x87a co\x96te cher\r\n"},
     {"lettre.asc": b"Etre a l'hotel, ca coute cher\r\n"}, 0, []),
    ("Windows ANSI input", """\
set -o pipefail
iconv -f CP1252 -t CP437//TRANSLIT letter.txt | gscour >letter.asc""",
     {"letter.txt": b"20 \x80 \x96 caf\xe9 \x93ok\x94\r\n"}, {"letter.asc": b'20 EUR - cafe "ok"\r\n'}, 0, []),
    ("tab stops", "expand letter.txt | gscour >letter.asc",
     {"letter.txt": b"Plat du jour:\tcr\x8ame\r\n"}, {"letter.asc": b"Plat du jour:   creme\r\n"}, 0, []),
    ("the end-of-file mark", "tr -d '\\032' <letter.txt | gscour >letter.asc",
     {"letter.txt": b"end\r\n\x1a"}, {"letter.asc": b"end\r\n"}, 0, []),
    ("check a clean file", "LC_ALL=C grep -nP '[^\\r\\n\\x20-\\x7F]' letter.asc",
     {"letter.asc": b"Cafe\r\n\x7f\r\n"}, {STDOUT: b""}, 1, []),
    ("check a file that is not clean", "LC_ALL=C grep -nP '[^\\r\\n\\x20-\\x7F]' letter.asc",
     {"letter.asc": b"Cafe\r\nCaf\x82\r\n"}, {STDOUT: b"2:Caf\x82\r\n"}, 0, []),
    ("boxes with ASCII", "tr '\\263\\272\\315\\304' '||=-' <menu.txt | tr '\\264-\\332' '[+*]' | gscour >menu.asc",
     {"menu.txt": b"\xc9\xcd\xbb\r\n\xba\x84\xb3\r\n\xc3\xc4\xb4\r\n\xc8\xcd\xbc\r\n"},
     {"menu.asc": b"+=+\r\n|a|\r\n+-+\r\n+=+\r\n"}, 0, []),
    ("German spellings", """\
LC_ALL=C sed 's/\\x84/ae/g; s/\\x94/oe/g; s/\\x81/ue/g; s/\\xe1/ss/g
    s/\\x8e/Ae/g; s/\\x99/Oe/g; s/\\x9a/Ue/g' brief.txt | gscour >brief.asc""",
     {"brief.txt": b"Gr\x81\xe1e, K\x84se, \x99l, \x9abung, \x8erger, sch\x94n\n"},
     {"brief.asc": b"Gruesse, Kaese, Oel, Uebung, Aerger, schoen\n"}, 0, []),
    ("code page 437 on a UTF-8 terminal", "iconv -f CP437 -t UTF-8 letter.txt >letter.utf8",
     {"letter.txt": b"Caf\x82 \xc9\xcd\xbb\n"}, {"letter.utf8": "Café ╔═╗\n".encode()}, 0, []),
    ("the shell empties f in gscour <f >f", "gscour <f >f",
     {"f": b"Caf\x82\n"}, {"f": b""}, 1, []),
    ("--help is an argument", "gscour --help <f >f.asc",
     {"f": b"Caf\x82\n"}, {"f.asc": b""}, 1, []),
]

# The examples of gscour-files(1), tried as the others are.
FILES_RECIPES = [
    ("gscour-files in place", "gscour-files -i letter.txt",
     {"letter.txt": b"\x8e\r\n"}, {"letter.txt": b"A\r\n"}, 0, ["letter.txt"]),
    ("gscour-files into a folder", "gscour-files -r -o clean docs",
     {"docs/A.TXT": b"\x84\n", "docs/sub/b c.txt": b"\x94\n"},
     {"clean/docs/A.TXT": b"a\n", "clean/docs/sub/b c.txt": b"o\n"}, 0, ["clean/docs/A.TXT"]),
    ("gscour-files on an archive", "gscour-files -r -i -v archive",
     {"archive/B.TXT": b"\x81\n", "archive/a/c.txt": b"\x87\n", "archive/d.txt": "é\n".encode()},
     {"archive/B.TXT": b"u\n", "archive/a/c.txt": b"c\n", "archive/d.txt": "é\n".encode(),
      STDOUT: b"archive/B.TXT\narchive/a/c.txt\n"}, 0, ["archive/B.TXT"]),
    ("gscour-files copying a whole archive", "gscour-files -r --copy-skipped -o clean archive",
     {"archive/A.TXT": b"\x84\n", "archive/bin/GAME.EXE": b"MZ\x00\x01", "archive/EMPTY.TXT": b""},
     {"clean/archive/A.TXT": b"a\n", "clean/archive/bin/GAME.EXE": b"MZ\x00\x01", "clean/archive/EMPTY.TXT": b""}, 0,
     ["clean/archive/A.TXT", "clean/archive/bin/GAME.EXE"]),
    ("gscour-files in place with backups", "gscour-files -r -i --backup docs",
     {"docs/a.txt": b"\x82\n", "docs/sub/b.txt": b"\x8a\n"},
     {"docs/a.txt": b"e\n", "docs/a.txt~": b"\x82\n", "docs/sub/b.txt~": b"\x8a\n"}, 0, ["docs/a.txt", "docs/a.txt~"]),
    ("gscour-files in place with backups of a suffix", "gscour-files -r -i --backup=.orig docs",
     {"docs/a.txt": b"\x82\n"}, {"docs/a.txt": b"e\n", "docs/a.txt.orig": b"\x82\n", "docs/a.txt~": None}, 0,
     ["docs/a.txt.orig"]),
    ("gscour-files dry run", "gscour-files -n -r -i archive",
     {"archive/B.TXT": b"\x81\n", "archive/a/c.txt": b"plain\r\n"},
     {"archive/B.TXT": b"\x81\n", "archive/a/c.txt": b"plain\r\n",
      STDOUT: b"archive/B.TXT: would be converted\narchive/a/c.txt: already plain\n"}, 0,
     ["archive/B.TXT", "archive/a/c.txt"]),
]

# The one-line examples of gscour-files(1)'s options, shown in the page under their option and in the README.
OPTION_EXAMPLES = [
    ("gscour-files reading Windows-1252", "gscour-files --from=1252 -o clean letters",
     {"letters": b"Caf\xe9 \x80 5, \x8cuvre\r\n"}, {"clean/letters": b"Cafe   5, OEuvre\r\n"}, 0, ["clean/letters"]),
    ("gscour-files making Unix line ends", "gscour-files --line-ends=lf -i notes.txt",
     {"notes.txt": b"Caf\x82\r\nA\rB\n"}, {"notes.txt": b"Cafe\nA\rB\n"}, 0, ["notes.txt"]),
    ("gscour-files stripping ANSI codes", "gscour-files --ansi=strip -o plain LOGO.ANS",
     {"LOGO.ANS": b"\x1b[1;33mCaf\x82\x1b[0m\x1b[3Cbar\r\n"}, {"plain/LOGO.ANS": b"Cafe   bar\r\n"}, 0,
     ["plain/LOGO.ANS"]),
]

# The recipes for many machines: files_slurm and files_parallel run them.
MANY_MACHINES = [many_runs_test.SLURM_RECIPE, many_runs_test.PARALLEL_RECIPE, many_runs_test.SSH_RECIPE]

# Recipes whose last stage writes to standard output in the manual; the test sends it to a file.
SHOWN_TO_STDOUT = {"boxes with ASCII": " >menu.asc", "German spellings": " >brief.asc",
                   "code page 437 on a UTF-8 terminal": " >letter.utf8"}
# Statements about a recipe rather than recipes of the manual's own.
NOT_IN_MANUAL = {"the shell empties f in gscour <f >f", "--help is an argument",
                 "in place, empty file left alone", "UTF-8 input that is not UTF-8 fails",
                 "check a file that is not clean"}
# Recipes of the manual that the README leaves to it, naming them where it points to the manual.
LEFT_TO_THE_MANUAL = {"CP850 input", "Windows ANSI input", "boxes with ASCII", "German spellings",
                      "code page 437 on a UTF-8 terminal"}
# The README's synopses, which show the form of a command rather than one to paste.
README_SYNOPSES = ["gscour <infile >outfile", "command | gscour | command",
                   "gscour-files [-r] [-j N] [-f] [-v] [-n] [--copy-skipped] -o DIR PATH...",
                   "gscour-files [-r] [-j N] [-f] [-v] [-n] [--backup[=SUFFIX]] -i PATH..."]
# The README's sections of building and installing, whose commands the release and install tests run their own way.
README_BUILD_SECTIONS = ("Build and run", "Install")


def render(page, lang):
    env = {**os.environ, "LANG": lang, "LC_ALL": lang, "MANWIDTH": str(WIDTH), "MANPAGER": "cat", "PAGER": "cat"}
    env.pop("MAN_KEEP_FORMATTING", None)
    done = subprocess.run(["man", "--warnings", "-l", page], env=env, capture_output=True)
    return done.stdout.decode("utf-8"), done.stderr.decode("utf-8", "replace")


def check_rendering(page, failures, byte_table=True):
    for lang in ("C.UTF-8", "C"):
        text, warnings = render(page, lang)
        if warnings:
            failures.append(f"man -l under LANG={lang} warns: {warnings.strip()}")
        for number, line in enumerate(text.splitlines(), 1):
            if len(line) > WIDTH:
                failures.append(f"LANG={lang}, line {number} is {len(line)} columns: {line}")
        if not byte_table:
            continue
        # Rows 80-8F of the byte table also hold 90-9F and A0-A7: each column starts at one place in all rows.
        rows = [line for line in text.splitlines() if re.match(r"^ +8[0-9A-F] ", line)]
        if len(rows) != 16:
            failures.append(f"LANG={lang}: the byte table has {len(rows)} rows starting 80-8F, not 16")
        columns = [[word.start() for word in re.finditer(r"\S+", row)] for row in rows]
        for index in range(max(map(len, columns), default=0)):
            starts = {row[index] for row in columns if index < len(row)}
            if len(starts) != 1:
                failures.append(f"LANG={lang}: the byte table's column {index + 1} starts at {sorted(starts)}")
        for row in rows:
            replacement = row.split()[2]
            if replacement not in "CueaceiAa":
                failures.append(f"LANG={lang}: odd byte table row {row.strip()!r}")
    return render(page, "C.UTF-8")[0]


def check_for_users(manual, failures):
    """FILES names the page as well as the DOS program, and no internal of the program reaches the user."""
    files = re.search(r"^FILES\n(.*?)^\S", manual, re.M | re.S)
    named = re.findall(r"^ +(/\S+)$", files.group(1) if files else "", re.M)
    if not any(path.endswith("/gscour/gscour.html") for path in named):
        failures.append(f"FILES names {named}, not the page gscour.html")
    for internal in ("MiB", "non-blocking", "size query", "pipe-max-size"):
        if internal in manual:
            failures.append(f"the manual speaks of {internal!r}, which is for developers")


def shown_lines(recipe, name):
    text = recipe.removesuffix(SHOWN_TO_STDOUT.get(name, ""))
    return text.splitlines()


def appears_in_manual(lines, manual, indent=7):
    """The recipe's lines stand one after another in the rendered page, at the examples' indentation (or, where
    indent is None, at the indentation of the first)."""
    rendered = [line.rstrip() for line in manual.splitlines()]
    for start, first in enumerate(rendered):
        margin = " " * indent if indent is not None else first[:len(first) - len(lines[0])]
        if not first.endswith(lines[0]) or margin.strip():
            continue
        if all(start + i < len(rendered) and rendered[start + i] == margin + line for i, line in enumerate(lines)):
            return True
    return False


def run_recipe(gscour_dir, recipe, before, after, status, dated):
    problems = []
    with tempfile.TemporaryDirectory(prefix="gscour-recipe-") as folder:
        for path, data in before.items():
            full = os.path.join(folder, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(data)
            os.utime(full, (DATE, DATE))
        env = {**os.environ, "PATH": gscour_dir + os.pathsep + os.environ["PATH"], "LC_ALL": "C.UTF-8"}
        done = subprocess.run(["bash", "-c", recipe], cwd=folder, env=env, capture_output=True,
                              stdin=subprocess.DEVNULL)
        if done.returncode != status:
            problems.append(f"status {done.returncode}, expected {status}; stderr {done.stderr[:300]!r}")
        for path, expected in after.items():
            if path == STDOUT:
                if done.stdout != expected:
                    problems.append(f"printed {done.stdout!r}, expected {expected!r}")
                continue
            full = os.path.join(folder, path)
            if expected is None:
                if os.path.exists(full):
                    problems.append(f"{path} is left behind")
                continue
            actual = open(full, "rb").read() if os.path.exists(full) else None
            if actual != expected:
                problems.append(f"{path} holds {actual!r}, expected {expected!r}")
        for path in dated:
            if os.stat(os.path.join(folder, path)).st_mtime != DATE:
                problems.append(f"{path} lost its date")
    return problems


# What a byte table's output column may say of every byte in its row, instead of one letter or two per byte;
# None is the byte itself.
OUTPUT_WORDS = {"unchanged": None, "eight spaces": b" " * 8, "one space": b" ", "one space each": b" ",
                "space": b" "}
BYTE_LIST = re.compile(r"^[0-9A-F]{2}(-[0-9A-F]{2})?([ ,]+[0-9A-F]{2}(-[0-9A-F]{2})?)*$")


def listed_bytes(cell):
    """The bytes a table's first column names, such as "00-08, 0B, 0C, 0E-1F", or None if it names none."""
    if not BYTE_LIST.match(cell):
        return None
    named = []
    for word in re.split(r"[ ,]+", cell):
        first, _, last = word.partition("-")
        named += range(int(first, 16), int(last or first, 16) + 1)
    return named


def replacements_given(rows, document, failures):
    """Each byte's replacement as the rows of (bytes, output) cells of a document's byte table give it."""
    given = {}
    for byte_cell, output_cell in rows:
        named = listed_bytes(byte_cell)
        if output_cell in OUTPUT_WORDS:
            outputs = [OUTPUT_WORDS[output_cell] or bytes([byte]) for byte in named]
        else:
            outputs = [word.encode() for word in output_cell.split()]
            if len(outputs) != len(named):
                failures.append(f"{document}: the row {byte_cell} names {len(named)} bytes and {len(outputs)} outputs")
        for byte, output in zip(named, outputs):
            if byte in given:
                failures.append(f"{document}: byte {byte:02X} stands twice in the byte table")
            given[byte] = output
    return given


def check_byte_table(rows, document, complete, failures):
    """The table's rows against the fixture; where complete is False, a byte left out must become one space."""
    given = replacements_given(rows, document, failures)
    missing = []
    for byte, wanted in enumerate(expected.replacements()):
        if byte in given and given[byte] != wanted:
            failures.append(f"{document}: the byte table gives byte {byte:02X} {given[byte]!r}, the fixture {wanted!r}")
        elif byte not in given and (complete or wanted != b" "):
            missing.append(f"{byte:02X}")
    if missing:
        failures.append(f"{document}: the byte table leaves out {' '.join(missing)}")


def manual_byte_rows(page):
    """The (bytes, output) cells of the manual's tbl tables whose rows are triples of bytes, character, output."""
    rows = []
    for table in re.findall(r"^\.TS\n(.*?)^\.TE$", open(page, encoding="utf-8").read(), re.M | re.S):
        lines = table.splitlines()
        data = lines[next(i for i, line in enumerate(lines) if line.endswith(".")) + 1:]
        cells = [line.replace("\\-", "-").split(";") for line in data if not line.startswith(".")]
        triples = [row[i:i + 3] for row in cells for i in range(0, len(row), 3)]
        if triples and all(len(triple) == 3 and listed_bytes(triple[0]) for triple in triples):
            rows += [(triple[0], triple[2]) for triple in triples]
    return rows


def readme_byte_rows(readme):
    """The (bytes, output) cells of the table under the README's heading "The byte rules"."""
    section = open(readme, encoding="utf-8").read().partition("\n## The byte rules\n")[2].partition("\n## ")[0]
    rows = []
    for line in section.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if line.startswith("|") and len(cells) == 3 and listed_bytes(cells[0]):
            rows.append((cells[0], cells[2]))
    return rows


# The documents, by their paths from the source tree's top, with the patterns where each writes the version out:
# the package's file name in the README; the sentence on where it is set and the tag in doc/PACKAGING.md.
DOCUMENTS = {"README.md": [r"gscour_([0-9.]+)_"],
             "doc/PACKAGING.md": [r"The version, ([0-9.]+), is set once", r"git tag -a v([0-9.]+)"],
             "doc/HACKING.md": [], "bench/README.md": []}
# What the README, the users' document, leaves to doc/HACKING.md: the code's files and its inner workings.
README_INTERNALS = ("src/", "atomic", "non-blocking", "sched_getaffinity", "held_folders")


def check_blocks(name, text, failures):
    block = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("```"):
            block = not block
        elif block and len(line) > WIDTH:
            failures.append(f"{name} line {number}, in a code block, is {len(line)} columns")


def check_versions(name, text, patterns, failures):
    """Each place where a document writes the version out gives the build's, which CMakeLists.txt sets."""
    version = expected.setting("GSCOUR_VERSION")
    for pattern in patterns:
        found = re.findall(pattern, text)
        if not found:
            failures.append(f"{name} no longer matches {pattern!r}: update DOCUMENTS")
        failures += [f"{name} gives version {v} ({pattern!r}), CMakeLists.txt {version}" for v in found
                     if v.rstrip(".") != version]


def check_package_table(top, failures):
    """Every package that doc/PACKAGING.md's table of the tests' Debian packages names is the package of a tool
    in scripts/debian-packages.tsv, the one list of them."""
    table = os.path.join(top, "scripts", "debian-packages.tsv")
    known = {line.rstrip("\n").split("\t")[1] for line in open(table, encoding="utf-8") if not line.startswith("#")}
    text = open(os.path.join(top, "doc", "PACKAGING.md"), encoding="utf-8").read()
    if "| tests | Debian packages they need |" not in text:
        failures.append("doc/PACKAGING.md has no table of the tests' Debian packages")
        return
    rows = re.findall(r"^\| (.*) \| (.*) \|$", text.split("| tests | Debian packages they need |")[1].split("\n\n")[0],
                      re.M)
    tests = {name for row in rows for name in re.findall(r"`([^`]+)`", row[0])}
    named = {name for row in rows for name in re.findall(r"`([^`]+)`", row[1])} - tests
    for package in sorted(named - known):
        failures.append(f"doc/PACKAGING.md's table of the tests' packages names {package}, "
                        f"no tool's package in {table}")


def readme_blocks(text):
    """(section, language, lines) of each code block of the README, by the title of the ## section it stands in."""
    blocks, section, block = [], "", None
    for line in text.splitlines():
        if block is None and line.startswith("## "):
            section = line[3:]
        elif block is None and line.startswith("```"):
            block = (section, line[3:], [])
        elif block is not None and line == "```":
            blocks.append(block)
            block = None
        elif block is not None:
            block[2].append(line)
    return blocks


def check_readme_commands(top, readme_text, failures):
    """Every command the README shows is tried: its sh lines are lines of the recipes here, its lines after a DOS
    or Windows prompt lines of the manual for DOS or Windows."""
    tried = {line for recipes in (RECIPES, FILES_RECIPES, OPTION_EXAMPLES)
             for _, recipe, *_ in recipes for line in recipe.splitlines()}
    tried |= {line for recipe in MANY_MACHINES for line in recipe.splitlines()}
    manuals = set()
    for name in ("GSCOUR.TXT.in", "README.TXT.in"):
        manuals |= {line.strip() for line in open(os.path.join(top, "doc", name), encoding="utf-8")}
    for synopsis in README_SYNOPSES:
        if synopsis not in readme_text.splitlines():
            failures.append(f"README.md no longer shows the synopsis {synopsis!r}: update README_SYNOPSES")
    for section, language, lines in readme_blocks(readme_text):
        for line in lines:
            command = re.sub(r"\s+# .*$", "", line).rstrip()
            if language == "sh" and section not in README_BUILD_SECTIONS and command \
                    and command not in tried and command not in README_SYNOPSES:
                failures.append(f"README.md, {section}: {command!r} is no recipe that the tests try")
            elif language == "" and re.match(r"^(PS )?C:\\>", line) and line.strip() not in manuals:
                failures.append(f"README.md, {section}: {line!r} is not as GSCOUR.TXT or README.TXT shows it")


def check_documents(top, failures):
    """The README and the documents beside it, each held to what it states."""
    for name, patterns in DOCUMENTS.items():
        path = os.path.join(top, name)
        if not os.path.exists(path):
            failures.append(f"{name} is missing")
            continue
        text = open(path, encoding="utf-8").read()
        check_blocks(name, text, failures)
        check_versions(name, text, patterns, failures)
    readme = open(os.path.join(top, "README.md"), encoding="utf-8").read()
    for internal in README_INTERNALS:
        if internal in readme:
            failures.append(f"README.md speaks of {internal!r}, which doc/HACKING.md tells")
    check_package_table(top, failures)


def main():
    page, gscour_dir, readme, files_page = sys.argv[1:5]
    gscour_dir = os.path.abspath(gscour_dir)
    failures = []
    manual = check_rendering(page, failures)
    check_for_users(manual, failures)
    check_byte_table(manual_byte_rows(page), "the manual", False, failures)
    check_byte_table(readme_byte_rows(readme), "README.md", True, failures)
    check_documents(os.path.dirname(os.path.abspath(readme)), failures)
    readme_text = open(readme, encoding="utf-8").read()
    for name, recipe, before, after, status, dated in RECIPES:
        if name not in NOT_IN_MANUAL:
            lines = shown_lines(recipe, name)
            if not appears_in_manual(lines, manual):
                failures.append(f"{name}: the manual does not show the recipe as tested:\n" + "\n".join(lines))
            if name not in LEFT_TO_THE_MANUAL and "\n".join(lines) not in readme_text:
                failures.append(f"{name}: the README does not show the recipe as tested")
        failures += [f"{name}: {problem}" for problem in run_recipe(gscour_dir, recipe, before, after, status, dated)]
    files_manual = check_rendering(files_page, failures, byte_table=False)
    for name, recipe, before, after, status, dated in FILES_RECIPES:
        if not appears_in_manual(recipe.splitlines(), files_manual):
            failures.append(f"{name}: gscour-files(1) does not show the recipe as tested:\n{recipe}")
        failures += [f"{name}: {problem}" for problem in run_recipe(gscour_dir, recipe, before, after, status, dated)]
    for name, recipe, before, after, status, dated in OPTION_EXAMPLES:
        if not appears_in_manual(recipe.splitlines(), files_manual, indent=None):
            failures.append(f"{name}: gscour-files(1) does not show the example as tested:\n{recipe}")
        failures += [f"{name}: {problem}" for problem in run_recipe(gscour_dir, recipe, before, after, status, dated)]
    check_readme_commands(os.path.dirname(os.path.abspath(readme)), readme_text, failures)
    # The recipes for many machines, which tests/files/many_runs_test.py runs (all but the one over ssh).
    for recipe in MANY_MACHINES:
        if not appears_in_manual(recipe.splitlines(), files_manual):
            failures.append(f"gscour-files(1) does not show the recipe for many machines as tested:\n{recipe}")
        if recipe not in readme_text:
            failures.append(f"README.md does not show the recipe for many machines as tested:\n{recipe}")
    for failure in failures:
        print("FAIL", failure)
    print(f"manual test: {len(RECIPES) + len(FILES_RECIPES) + len(OPTION_EXAMPLES)} recipes, "
          f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
