"""The manuals for DOS and Windows users, read and tried as their users would.

Each text must keep to what its users' screen shows: CR LF line ends, at most 79 columns (the 80th wraps on
a DOS screen), and no word that only a Unix user knows. Its byte table must say what each byte becomes, as
the DOS test's table written from the code page 437 chart says. Each example that it shows after a prompt is
written out below with the files it starts from and the bytes it must leave; the test finds the example in
the text line for line, finds no example in the text that is not below, and runs it: under DOSBox where
DOSBox can, and otherwise in Wine's cmd.exe, whose FOR, pipes and redirections DOS shares.
"""
import os
import re
import shutil
import subprocess

import dos_test

WIDTH = 79
# TYPE GSCOUR.TXT | MORE shows 24 lines a screen, then its prompt.
DOS_SCREENS = 3 * 24
UNIX_ONLY = re.compile(r"SIGPIPE|/usr/|/bin/|\bsh\b|\bbash\b|\bLinux\b|\bman gscour\b|\bstdin\b|\bstdout\b")
PROMPT = re.compile(r"^    ((?:PS )?C:\\> ?)(.*)$")
CELL = re.compile(r"\b([89A][0-9A-F]) (?:(\S) )?(ae|AE|space|[A-Za-z])\b")

LETTER = b"Caf\x82\tcr\x8ame\r\n\x1a"
LETTER_ASC = b"Cafe" + b" " * 8 + b"creme\r\n "
FOLDER = {"A.TXT": b"Fran\x87ais\r\n", "B.TXT": b"\x92sop \xb3 \x91on\r\n", "EMPTY.TXT": b""}
CLEAN = {"CLEAN/A.TXT": b"Francais\r\n", "CLEAN/B.TXT": b"AEsop   aeon\r\n", "CLEAN/EMPTY.TXT": b""}
# Windows names have spaces.
SPACED = {"My old letter.txt": b"\x91\tb\r\n"}
SPACED_CLEAN = {"clean/My old letter.txt": b"ae" + b" " * 8 + b"b\r\n"}
# Windows-1252 text, which code page 437 would take for frames between letters (and skip), and its € a space.
WESTERN = {"letter.txt": b"Ch\xe8re H\xe9l\xe8ne, caf\xe9 \x805\r\n", "notes.txt": b"Fa\xe7ade na\xefve\r\n"}
WESTERN_CLEAN = {"clean/letter.txt": b"Chere Helene, cafe  5\r\n", "clean/notes.txt": b"Facade naive\r\n"}
# Lone LFs among CR LFs, which stay as they are.
UNIX_NOTES = {"Unix notes.txt": b"Fran\x87ais\nna\x8bve\r\nend\n"}
UNIX_NOTES_CRLF = {"Unix notes.txt": b"Francais\r\nnaive\r\nend\r\n"}
# Colours gone, cursor-forwards made spaces, a lone ESC a space as the byte rules make it.
BBS = {"LOGO.ANS": b"\x1b[1;33mCaf\x82\x1b[0m\x1b[3Cbar\r\n",
       "FILE_ID.DIZ": b"\x1b[36mNEW\x1b[2C\x84\x1b[m \x1bX\r\n"}
BBS_PLAIN = {"plain/LOGO.ANS": b"Cafe   bar\r\n", "plain/FILE_ID.DIZ": b"NEW  a  X\r\n"}


def lower(files):
    return {name.lower(): data for name, data in files.items()}


# (what it shows, where it runs, the lines typed at the prompt, files before, files after: bytes, None for
#  "must not exist", or a tuple of the contents allowed)
DOS_EXAMPLES = [
    ("one file", "dosbox", ["GSCOUR <LETTER.TXT >LETTER.ASC"], {"LETTER.TXT": LETTER}, {"LETTER.ASC": LETTER_ASC}),
    ("a pipe", "cmd", ["TYPE LETTER.TXT | GSCOUR >LETTER.ASC"], {"LETTER.TXT": LETTER}, {"LETTER.ASC": LETTER_ASC}),
    ("a directory", "cmd", ["MD CLEAN", "FOR %F IN (*.TXT) DO GSCOUR <%F >CLEAN\\%F"], FOLDER, CLEAN),
    ("a failed file noted", "dosbox",
     ["GSCOUR <LETTER.TXT >LETTER.ASC", "IF ERRORLEVEL 1 ECHO LETTER.TXT was not filtered>>ERRORS.LOG"],
     {"LETTER.TXT": b""}, {"ERRORS.LOG": b"LETTER.TXT was not filtered\r\n"}),
    ("a filtered file not noted", "dosbox",
     ["GSCOUR <LETTER.TXT >LETTER.ASC", "IF ERRORLEVEL 1 ECHO LETTER.TXT was not filtered>>ERRORS.LOG"],
     # DOSBox's shell opens the file that a line redirects to before it tests the IF.
     {"LETTER.TXT": LETTER}, {"LETTER.ASC": LETTER_ASC, "ERRORS.LOG": (None, b"")}),
]
DOS_BATCH = ("CLEANALL.BAT", """\
@ECHO OFF
IF NOT EXIST CLEAN\\NUL MD CLEAN
FOR %%F IN (*.TXT) DO GSCOUR <%%F >CLEAN\\%%F""", FOLDER, CLEAN)

WINDOWS_EXAMPLES = [
    ("one file and a pipe", "cmd", ["gscour <letter.txt >letter.asc", "type letter.txt | gscour >letter.asc"],
     {"letter.txt": LETTER}, {"letter.asc": LETTER_ASC}),
    ("a folder", "cmd", ["md clean", 'for %F in (*.txt) do gscour <"%F" >"clean\\%F"'], {**lower(FOLDER), **SPACED},
     {**lower(CLEAN), **SPACED_CLEAN}),
    ("from PowerShell", "cmd", ['cmd /c "gscour <letter.txt >letter.asc"'], {"letter.txt": LETTER},
     {"letter.asc": LETTER_ASC}),
    ("a failed file noted", "cmd",
     ["gscour <letter.txt >letter.asc", "if errorlevel 1 echo letter.txt was not filtered>>errors.log"],
     {"letter.txt": b""}, {"errors.log": b"letter.txt was not filtered\r\n"}),
    ("gscour-files into a folder", "cmd", ["gscour-files -o clean *.txt"], {**lower(FOLDER), **SPACED},
     {**lower(CLEAN), **SPACED_CLEAN, "clean/empty.txt": None}),
    ("gscour-files on a folder", "cmd", ['gscour-files -r -o clean "My letters"'],
     {"My letters/" + name: data for name, data in {**FOLDER, **SPACED}.items()},
     {**{"clean/My letters/" + name.split("/")[1]: data for name, data in {**CLEAN, **SPACED_CLEAN}.items()},
      "clean/My letters/EMPTY.TXT": None}),
    ("gscour-files in place", "cmd", ['gscour-files -i "My old letter.txt"'], SPACED,
     {name.split("/")[1]: data for name, data in SPACED_CLEAN.items()}),
    ("gscour-files from Windows-1252", "cmd", ["gscour-files --from=1252 -o clean *.txt"], WESTERN, WESTERN_CLEAN),
    ("gscour-files to DOS line ends", "cmd", ['gscour-files --line-ends=crlf -i "Unix notes.txt"'], UNIX_NOTES,
     UNIX_NOTES_CRLF),
    ("gscour-files stripping ANSI codes", "cmd", ["gscour-files --ansi=strip -o plain LOGO.ANS FILE_ID.DIZ"], BBS,
     BBS_PLAIN),
    # A dry run leaves every file as it was.
    ("gscour-files, a dry run", "cmd", ['gscour-files -n -r -i "My letters"'],
     {"My letters/" + name: data for name, data in {**FOLDER, **SPACED}.items()},
     {"My letters/" + name: data for name, data in {**FOLDER, **SPACED}.items()}),
    # The empty file is copied as it is.
    ("gscour-files, a whole copy", "cmd", ['gscour-files -r --copy-skipped -o clean "My letters"'],
     {"My letters/" + name: data for name, data in {**FOLDER, **SPACED}.items()},
     {**{"clean/My letters/" + name.split("/")[1]: data for name, data in {**CLEAN, **SPACED_CLEAN}.items()},
      "clean/My letters/EMPTY.TXT": b""}),
    ("gscour-files in place with backups", "cmd", ['gscour-files -r -i --backup "My letters"'],
     {"My letters/" + name: data for name, data in {**FOLDER, **SPACED}.items()},
     {**{"My letters/" + name.split("/")[1]: data for name, data in {**CLEAN, **SPACED_CLEAN}.items()},
      **{"My letters/" + name + "~": data for name, data in {**FOLDER, **SPACED}.items() if data},
      "My letters/EMPTY.TXT~": None}),
    ("gscour-files in place with a backup of an ending", "cmd", ['gscour-files -i --backup=.old "My old letter.txt"'],
     SPACED, {**{name.split("/")[1]: data for name, data in SPACED_CLEAN.items()},
              "My old letter.txt.old": SPACED["My old letter.txt"]}),
]
WINDOWS_BATCH = ("cleanall.bat", """\
@echo off
if not exist clean md clean
for %%F in (*.txt) do gscour <"%%F" >"clean\\%%F\"""", {**lower(FOLDER), **SPACED},
                 {**lower(CLEAN), **SPACED_CLEAN})


def check_text(name, data, encoding, max_lines, failures):
    """Line ends, width, words and length of a text for a DOS or Windows screen; gives the text."""
    failures.check(data.endswith(b"\r\n") and b"\n" not in data.replace(b"\r\n", b"")
                   and b"\r" not in data.replace(b"\r\n", b""), f"{name}: not every line ends in CR LF")
    text = data.decode(encoding)
    lines = text.split("\r\n")[:-1]
    for number, line in enumerate(lines, 1):
        failures.check(len(line) <= WIDTH, f"{name} line {number} is {len(line)} columns: {line}")
        failures.check(all(" " <= c != "\x7f" for c in line), f"{name} line {number} has a control: {line!r}")
        failures.check(not UNIX_ONLY.search(line), f"{name} line {number} speaks Unix: {line}")
    failures.check(max_lines is None or len(lines) <= max_lines, f"{name} has {len(lines)} lines, over {max_lines}")
    return text


def check_byte_table(name, text, glyphs, failures):
    """Every byte 80-A7 stands in the table once, with what the fixture of replacements says it becomes, and where
    glyphs is set, with its code page 437 character."""
    seen = {}
    for line in text.split("\r\n"):
        for cell in CELL.finditer(line):
            byte, glyph, becomes = int(cell.group(1), 16), cell.group(2), cell.group(3)
            seen[byte] = seen.get(byte, 0) + 1
            expected = dos_test.expected.replacements()[byte]
            failures.check((b" " if becomes == "space" else becomes.encode()) == expected,
                           f"{name}: the table says {byte:02X} becomes {becomes}, not {expected!r}")
            if glyphs:
                failures.check(glyph == bytes([byte]).decode("cp437"),
                               f"{name}: the table shows {byte:02X} as {glyph!r}")
            else:
                failures.check(glyph is None, f"{name}: the table shows a character for {byte:02X}")
    missing = [f"{b:02X}" for b in range(0x80, 0xA8) if seen.get(b) != 1]
    failures.check(not missing, f"{name}: the table has not exactly one cell for {missing}")


def shown_examples(text):
    """The blocks of lines that the text shows after a prompt, each a list of the lines as typed."""
    blocks, block = [], []
    for line in text.split("\r\n") + [""]:
        shown = PROMPT.match(line)
        if shown:
            block.append(shown.group(2))
        elif block:
            blocks.append(block)
            block = []
    return blocks


def check_examples_shown(name, text, examples, batch, failures):
    """Each example stands in the text as a run of prompt lines and each prompt line is tried; the batch file
    stands in it as written, indented as the examples are."""
    blocks = shown_examples(text)
    tried = set()
    for title, _, lines, _, _ in examples:
        spots = [(b, i) for b, block in enumerate(blocks) for i in range(len(block)) if block[i:i + len(lines)] == lines]
        failures.check(spots, f"{name}: the example '{title}' is not shown as tried:\n" + "\n".join(lines))
        tried |= {(b, i + k) for b, i in spots for k in range(len(lines))}
    for b, block in enumerate(blocks):
        for i, line in enumerate(block):
            failures.check((b, i) in tried, f"{name}: the example line {line!r} is not tried")
    indented = "\r\n".join("    " + line for line in batch[1].split("\n"))
    failures.check(f"{batch[0]}:\r\n\r\n{indented}\r\n" in text, f"{name}: {batch[0]} is not shown as tried")


def lay_out(folder, files, programs):
    """Makes folder with the files and each (program, its name there)."""
    os.makedirs(folder)
    for program, program_name in programs:
        shutil.copy(program, os.path.join(folder, program_name))
    for path, data in files.items():
        os.makedirs(os.path.dirname(os.path.join(folder, path)), exist_ok=True)
        with open(os.path.join(folder, path), "wb") as f:
            f.write(data)


def compare_files(name, title, folder, after, shown, failures):
    """Checks the files after an example; shown is what the prompt showed, told with a mismatch."""
    for path, expected in after.items():
        full = os.path.join(folder, path)
        actual = open(full, "rb").read() if os.path.exists(full) else None
        failures.check(actual in expected if isinstance(expected, tuple) else actual == expected,
                       f"{name}, '{title}': {path} holds {actual!r}, expected {expected!r}; the prompt showed {shown!r}")


def run_in_cmd(wine, folder, lines):
    """Types the lines at the prompt of Wine's cmd.exe in folder, as a user types them. They come from a file
    beside the folder: from a pipe, Wine's cmd.exe runs only the first line."""
    typed = folder + ".typed"
    with open(typed, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))
    with open(typed, "rb") as keys:
        done = subprocess.run(["timeout", "-k", "5", "120", "wine", "cmd"], cwd=folder, stdin=keys,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=wine.env)
    return f"status {done.returncode}: " + done.stdout.decode("latin-1")


def run_examples(name, examples, batch, scratch, programs, wine, dosbox, mkfs_fat, failures):
    """Runs each example in a folder of its own, with the program copied in beside the files as the text
    says; programs maps where an example runs to a list of (program, its name)."""
    cases = examples + [(f"the batch file {batch[0]}", "batch", [batch[0].split(".")[0]], batch[2], batch[3])]
    for number, (title, where, lines, before, after) in enumerate(cases):
        folder = os.path.join(scratch, f"{name.replace('.', '_')}-{number}")
        lay_out(folder, before, programs["dosbox" if where == "dosbox" else "cmd"])
        if where == "dosbox":
            with open(os.path.join(folder, "CASES.BAT"), "w", newline="") as f:
                f.write("".join(line + "\r\n" for line in lines))
            dos_test.run_dosbox(folder, dosbox, mkfs_fat)
            shown = "(DOSBox)"
        else:
            if where == "batch":
                with open(os.path.join(folder, batch[0]), "w", newline="") as f:
                    f.write(batch[1].replace("\n", "\r\n") + "\r\n")
            shown = run_in_cmd(wine, folder, lines)
        compare_files(name, title, folder, after, shown, failures)
