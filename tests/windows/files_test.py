#!/usr/bin/env python3
"""Runs gscour-files.exe under Wine, from cmd.exe as its users type it and as Explorer starts it for a drop, and
checks what it leaves against the expected bytes written out below.

Wine shows a symbolic link to a folder as a reparse point, as Windows shows a junction, so the walk meets one
here; a link to a file it shows as the file, which leaves that case to the POSIX test. A file that changes while
it is converted cannot be timed from outside without a timing assumption, so that case too is the POSIX test's.
Every Wine run is bounded by a timeout.

Usage: files_test.py gscour-files.exe
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import windows_test

TAB8 = b" " * 8
STAMP = 981173106  # 2001-02-03 04:05:06 UTC, a whole second, which every file system keeps
# (name, bytes, what they become, or None where the file is skipped with a note)
TREE = [
    ("My old letter.txt", b"Caf\x82\t\x91\r\n", b"Cafe" + TAB8 + b"ae\r\n"),
    ("LETTRE.TXT", b"Fran\x87ais \xb0\xdb\r\n", b"Francais   \r\n"),
    ("read only.txt", b"\x8e\x99\x9a\r\n", b"AOU\r\n"),
    ("linked.txt", b"\x9b\xa8\r\n", b"  \r\n"),
    ("Sub folder/notes.txt", b"\xa4o\x1a", b"no "),
    ("letter.txtold", b"\x84\r\n", b"a\r\n"),  # its short name, LETTER~1.TXT, matches *.txt
    ("empty.txt", b"", None),
    ("modern.txt", "20 € – straße\r\n".encode(), None),
    ("binary.txt", b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", None),
]
READ_ONLY = "read only.txt"
HIDDEN = "My old letter.txt"
HARD_LINK = ("linked.txt", "linked too.txt")  # one file, two names
FOLDER_LINK = "folder link"  # a link to Sub folder
FOLDER_STAMPS = {"": 950_000_000, "Sub folder": 960_000_000}  # the tree's folders, dated apart from its files
# A path of more than 260 characters, MAX_PATH, below the tree.
DEEP = "/".join([" ".join(["a folder deep down"] * 3)] * 5) + "/deep.txt"
DEEP_BYTES = (b"\x80\x87\r\n", b"Cc\r\n")
KEY_LINE = b"Press a key to close this window."


def windows_path(path):
    """The path under Wine's drive Z:, the root of the POSIX file system."""
    return "Z:" + path.replace("/", "\\")


def lay_out(folder):
    """The tree under folder, each file dated STAMP; one file read-only, one with a second hard link, a link to a
    folder, and a file deeper than MAX_PATH."""
    for name, data, _ in TREE + [(DEEP, DEEP_BYTES[0], None)]:
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (STAMP, STAMP))
    os.chmod(os.path.join(folder, READ_ONLY), 0o444)
    os.link(os.path.join(folder, HARD_LINK[0]), os.path.join(folder, HARD_LINK[1]))
    os.symlink(os.path.join(folder, "Sub folder"), os.path.join(folder, FOLDER_LINK))
    for name, stamp in FOLDER_STAMPS.items():
        os.utime(os.path.join(folder, name), (stamp, stamp))


def top_level(name):
    """Whether *.txt names it."""
    return "/" not in name and name.lower().endswith(".txt")


def expected_copies(prefix, walked):
    """The converted copies that -o makes of the tree, at prefix: every text file where walked, else only those at
    the top (as *.txt names them)."""
    copies = {prefix + name: after for name, _, after in TREE if after is not None and (walked or top_level(name))}
    copies[prefix + HARD_LINK[1]] = copies[prefix + HARD_LINK[0]]
    if walked:
        copies[prefix + DEEP] = DEEP_BYTES[1]
    return copies


def skipped(walked, in_place):
    """The names that come with a note, as the program shows them."""
    names = [name for name, _, after in TREE if after is None and (walked or top_level(name))]
    if in_place:
        names += list(HARD_LINK)
    if walked:
        names.append(FOLDER_LINK)
    return sorted(name.replace("/", "\\") for name in names)


def files_in(folder):
    """Every file under folder, by its path relative to folder with / between folders, and its bytes."""
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder).replace(os.sep, "/")] = f.read()
    return found


def check_files(title, folder, wanted, failures):
    """Each file of wanted under folder holds exactly its bytes and is dated STAMP, the read-only one still
    read-only; of names not in wanted only the originals of the tree may be there, and no temporary file."""
    got = files_in(folder)
    for name, data in sorted(wanted.items()):
        path = os.path.join(folder, name)
        if got.get(name) != data:
            failures.append(f"{title}: {name} holds {got.get(name)!r}, expected {data!r}")
        elif os.stat(path).st_mtime != STAMP:
            failures.append(f"{title}: {name} is dated {os.stat(path).st_mtime}, not {STAMP}")
        elif os.path.basename(name) == READ_ONLY and os.stat(path).st_mode & 0o222:
            failures.append(f"{title}: {name} is no longer read-only")
    originals = {name for name, _, _ in TREE} | {HARD_LINK[1], DEEP, "run.bat"}
    strays = [name for name in got if name not in wanted and name.removeprefix("docs/") not in originals]
    if strays:
        failures.append(f"{title}: files that should not be there: {strays}")


def check_notes(title, status, err, names, failures):
    """Status 0, and standard error holds one note for each name skipped (or copied unchanged), and nothing else."""
    notes = sorted(line for line in err.decode("cp437").split("\r\n") if line)
    shown = sorted(re.sub(r"^gscour-files: (.*): (skipped|copied unchanged): .+$", r"\1", note) for note in notes)
    if status != 0 or [name.rsplit("\\", 1)[-1] for name in shown] != sorted(n.rsplit("\\", 1)[-1] for n in names):
        failures.append(f"{title}: status {status}, told {err[:800]!r}, expected a note each for {names}")


def check_whole_copy(title, copy, failures):
    """The copy of the tree at copy has its folders dated as theirs, and its file with two names one file."""
    for name, stamp in FOLDER_STAMPS.items():
        if os.stat(os.path.join(copy, name)).st_mtime != stamp:
            failures.append(f"{title}: the folder {name!r} is dated {os.stat(os.path.join(copy, name)).st_mtime}")
    if len({os.stat(os.path.join(copy, name)).st_ino for name in HARD_LINK}) != 1:
        failures.append(f"{title}: the two names of one file became two files")


def run_cmd(wine, where, line):
    """Runs line (or lines) from a batch file in cmd.exe in folder where, as a user types it; gives what the last
    one did: (status, standard error); stdout_of gives its standard output instead."""
    done = run_batch(wine, where, line)
    return done.returncode, done.stderr


def stdout_of(wine, where, line):
    return run_batch(wine, where, line).stdout


def run_batch(wine, where, line, locale="C"):
    batch = os.path.join(where, "run.bat")
    with open(batch, "w", newline="") as f:
        f.write(f"@echo off\r\n{line}\r\nexit /b %errorlevel%\r\n")
    done = subprocess.run(["timeout", "-k", "5", str(windows_test.TIMEOUT), "wine", "cmd", "/c", "run.bat"],
                          cwd=where, stdin=subprocess.DEVNULL, capture_output=True, env={**wine.env, "LC_ALL": locale})
    os.remove(batch)
    if done.returncode in (124, 137):
        raise TimeoutError(f"{line} did not finish within {windows_test.TIMEOUT} s")
    return done


def drop_items(folder):
    """A tree in folder, and the items of it that a drop gives: a file and a folder."""
    lay_out(folder)
    return [windows_path(os.path.join(folder, "My old letter.txt")), windows_path(os.path.join(folder, "Sub folder"))]


def check_drop(wine, program, folder, failures):
    """Items dropped on the program: copies in plain beside the first, each named on the console, then a wait for
    a key. A second drop of every item of the folder, plain among them (Ctrl+A), leaves plain out with a note and
    converts the rest into it. The items of the first drop given from cmd.exe, or by a program that redirects the
    output, without -o or -i, are a usage error, and nothing is written."""
    drop = os.path.join(folder, "drop")
    items = drop_items(drop)
    plain = windows_path(os.path.join(drop, "plain"))
    # Every item of the folder after the first drop, as Ctrl+A picks them.
    everything = {name.split("/")[0] for name, _, _ in TREE} | {HARD_LINK[1], FOLDER_LINK, DEEP.split("/")[0], "plain"}
    # The folder link dropped is followed, as any link named is.
    everything_wanted = {**expected_copies("plain/", True), f"plain/{FOLDER_LINK}/notes.txt": TREE[4][2]}
    # (what it shows, the items dropped, the files that must be there afterwards, lines the console must show)
    drops = [
        ("a drop", items, {"plain/My old letter.txt": TREE[0][2], "plain/Sub folder/notes.txt": TREE[4][2]},
         [b"My old letter.txt", b"notes.txt"]),
        ("a second drop, of plain too", [windows_path(os.path.join(drop, name)) for name in sorted(everything)],
         everything_wanted, [f"gscour-files: {plain}: skipped: the folder of the plain copies".encode()]),
    ]
    for title, dropped, wanted, lines in drops:
        drawn, waited, status = wine.on_console([program, *dropped], KEY_LINE)
        check_files(title, drop, wanted, failures)
        shown = windows_test.drawn_text(drawn)
        if status != 0 or not waited or any(windows_test.drawn_text(line) not in shown for line in lines):
            failures.append(f"{title}: status {status}, waited for a key: {waited}, drew {drawn[-600:]!r}")
    shutil.rmtree(os.path.join(drop, "plain"), ignore_errors=True)
    with open(os.devnull, "wb") as null:
        for name, command, stdout in (("from cmd.exe", ["cmd", "/c", program, *items], None),
                                      ("with the output redirected", [program, *items], null)):
            drawn, waited, status = wine.on_console(command, KEY_LINE, stdout=stdout)
            if status != 1 or waited or os.path.exists(os.path.join(drop, "plain")):
                failures.append(f"the items of a drop {name}: status {status}, waited for a key: {waited}, "
                                f"made plain: {os.path.exists(os.path.join(drop, 'plain'))}, drew {drawn[-300:]!r}")


def check_unwatched_drop(unwatched, drop, failures):
    """A drop whose window nobody watches converts the items and ends on its own."""
    unwatched.join()
    if "error" in unwatched.result:
        failures.append(f"a drop nobody watches: {unwatched.result['error']}")
        return
    drawn, waited, status = unwatched.result["done"]
    if status != 0 or not waited or not os.path.exists(os.path.join(drop, "plain", "My old letter.txt")):
        failures.append(f"a drop nobody watches: status {status}, waited: {waited}, drew {drawn[-300:]!r}")


def is_hidden(wine, where):
    """Whether attrib shows HIDDEN in folder where as hidden."""
    return re.match(r"\S*\s+H\s", stdout_of(wine, where, f'attrib "{HIDDEN}"').decode("cp437")) is not None


def hidden_kept_here(wine, where):
    """Makes HIDDEN hidden; False, with a note, where this Wine keeps no such mark (Wine 5 stores none). Windows'
    ReplaceFileW keeps the attributes itself and Wine's does not, so where the mark holds, the check after the run
    shows that the program gives them to the converted text."""
    stdout_of(wine, where, f'attrib +h "{HIDDEN}"')
    if is_hidden(wine, where):
        return True
    print(f"windows files test: the hidden mark left out: Wine {wine.version()} keeps none")
    return False


def main():
    exe = sys.argv[1]
    if shutil.which("wine") is None:
        print("windows files test: wine is not installed (scripts/test installs it when run as root)")
        return 1
    failures = []
    with tempfile.TemporaryDirectory(prefix="gscour-files-windows-") as folder:
        os.chdir(folder)
        program = shutil.copy(exe, os.path.join(folder, "gscour-files.exe"))
        wine = windows_test.Wine(program, folder)
        wine.boot()
        # The wait of a drop that nobody watches ends on its own after a minute, while the other cases run.
        unwatched_drop = os.path.join(folder, "unwatched drop")
        unwatched = None
        if wine.version() >= 6:
            unwatched = windows_test.wait_unwatched(wine, [program, *drop_items(unwatched_drop)], KEY_LINE)
        run = f'"{windows_path(program)}"'
        # In place, the file with two names is left as it was.
        in_place = {name: after for name, _, after in TREE if after is not None and top_level(name)}
        in_place.update({name: TREE[3][1] for name in HARD_LINK})
        # With --backup each original replaced is kept, with ~ after its name.
        backups = {name + "~": before for name, before, after in TREE
                   if after is not None and top_level(name) and name not in HARD_LINK}
        # With --copy-skipped the files skipped for what they hold are copied as they are.
        whole = {**expected_copies("out/docs/", True), **{"out/docs/" + name: before for name, before, after in TREE
                                                          if after is None}}
        # (what it shows, the command typed in the tree's folder or, where walked, in its parent, the files that
        #  must be there afterwards, relative to that folder, whether it walks, whether in place, the names skipped)
        cases = [
            ("-o out *.txt", f"{run} -o out *.txt", expected_copies("out/", False), False, False,
             skipped(False, False)),
            ("-r -j 3 -o out docs", f"{run} -r -j 3 -o out docs", expected_copies("out/docs/", True), True, False,
             skipped(True, False)),
            (f"-i *.txt, {HIDDEN} hidden", f"{run} -i *.txt", in_place, False, True, skipped(False, True)),
            # The folder's name joined to -o, ending in a letter that takes a value: *.txt is still expanded.
            ("-ophoto *.txt", f"{run} -ophoto *.txt", expected_copies("photo/", False), False, False,
             skipped(False, False)),
            # Every device has the same identity, so NUL's is no sign that out\NUL would be NUL's own output.
            (f"-o out NUL {TREE[1][0]}", f"{run} -o out NUL {TREE[1][0]}", {f"out/{TREE[1][0]}": TREE[1][2]},
             False, False, ["NUL"]),
            ("-r --copy-skipped -o out docs", f"{run} -r --copy-skipped -o out docs", whole, True, False,
             skipped(True, False)),
            ("-i --backup *.txt", f"{run} -i --backup *.txt", {**in_place, **backups}, False, True,
             skipped(False, True)),
        ]
        try:
            for number, (title, line, wanted, walked, in_place, notes) in enumerate(cases):
                top = os.path.join(folder, f"case {number}")
                lay_out(os.path.join(top, "docs"))
                where = top if walked else os.path.join(top, "docs")
                keeps_hidden = in_place and hidden_kept_here(wine, where)
                status, err = run_cmd(wine, where, line)
                check_files(title, where, wanted, failures)
                check_notes(title, status, err, notes, failures)
                if keeps_hidden and not is_hidden(wine, where):
                    failures.append(f"{title}: {HIDDEN} is no longer hidden")
            for number in (1, 5):
                check_whole_copy(cases[number][0], os.path.join(folder, f"case {number}", "out", "docs"), failures)
            if os.stat(os.path.join(folder, "case 6", "docs", READ_ONLY + "~")).st_mode & 0o222:
                failures.append(f"-i --backup: the backup of {READ_ONLY} is no longer read-only")
            # Again: each copy is replaced, the read-only one too.
            title, line, wanted = cases[0][:3]
            status, err = run_cmd(wine, os.path.join(folder, "case 0", "docs"), line)
            check_files(f"{title} again", os.path.join(folder, "case 0", "docs"), wanted, failures)
            check_notes(f"{title} again", status, err, skipped(False, False), failures)
            # A name beyond ASCII, which Wine reads from the file system in UTF-8 where the locale says so: the copy
            # has it, and -v shows it in the console's code page, 437 here.
            accented = os.path.join(folder, "accented")
            os.makedirs(accented)
            with open(os.path.join(accented, "Café Ñ.txt"), "wb") as f:
                f.write(b"\x8a\r\n")
            done = run_batch(wine, accented, f"{run} -v -o out Caf*.txt", "C.UTF-8")
            copied = files_in(os.path.join(accented, "out"))
            if done.returncode != 0 or done.stdout != b"Caf\x82 \xa5.txt\r\n" or copied != {"Café Ñ.txt": b"e\r\n"}:
                failures.append(f"a name beyond ASCII: status {done.returncode}, listed {done.stdout!r}, "
                                f"told {done.stderr!r}, copied {copied!r}")
            # A file already plain is left as it is, and listed apart; a dry run writes nothing; -j past the
            # most threads is refused.
            plain = os.path.join(folder, "plain")
            os.makedirs(plain)
            for name, data in [("CAFE.TXT", b"\x82\r\n"), ("PLAIN.TXT", b"plain\r\n")]:
                with open(os.path.join(plain, name), "wb") as f:
                    f.write(data)
            untouched = os.stat(os.path.join(plain, "PLAIN.TXT")).st_ino
            for title, line, listed, told, status in [
                    ("-n", f"{run} -n -v -o out *.TXT",
                     b"CAFE.TXT: would be converted\r\nPLAIN.TXT: already plain\r\n",
                     b"gscour-files: dry run: 1 would be converted, 1 already plain, 0 skipped, 0 failed; 10 bytes "
                     b"read, 10 would be written\r\n", 0),
                    ("-v -i", f"{run} -v -i *.TXT", b"CAFE.TXT\r\nPLAIN.TXT: already plain\r\n",
                     b"gscour-files: 1 converted, 1 already plain, 0 skipped, 0 failed; 10 bytes read, 3 written\r\n",
                     0),
                    ("-j 65", f"{run} -j 65 -i *.TXT", b"",
                     b"gscour-files: the number of jobs can be at most 64: '65'\r\n", 1)]:
                done = run_batch(wine, plain, line)
                if done.returncode != status or done.stdout != listed or not done.stderr.startswith(told):
                    failures.append(f"{title}: status {done.returncode}, listed {done.stdout!r}, told {done.stderr!r}")
            if files_in(plain) != {"CAFE.TXT": b"e\r\n", "PLAIN.TXT": b"plain\r\n"} or \
                    os.stat(os.path.join(plain, "PLAIN.TXT")).st_ino != untouched:
                failures.append(f"plain files: the folder holds {files_in(plain)!r}, PLAIN.TXT replaced or not")
            # A part of a tree: its paths below the folder given, in UTF-8 from Windows's UTF-16, fall in the parts
            # that they fall in on POSIX (tests/files/files_test.py): café/naïve.txt in part 3 of 4, the others not.
            parted = os.path.join(folder, "parted")
            for name, data in [("tree/caf\u00e9/na\u00efve.txt", b"\x87a\r\n"), ("tree/LETTRE.TXT", b"\x82\r\n"),
                               ("tree/Sub/Deeper/notes.txt", b"\x84\r\n")]:
                os.makedirs(os.path.dirname(os.path.join(parted, name)), exist_ok=True)
                with open(os.path.join(parted, name), "wb") as f:
                    f.write(data)
            done = run_batch(wine, parted, f"{run} -v -r --part=3/4 -o out tree", "C.UTF-8")
            copied = files_in(os.path.join(parted, "out"))
            if done.returncode != 0 or done.stdout != b"tree\\caf\x82\\na\x8bve.txt\r\n" or copied != {
                    "tree/caf\u00e9/na\u00efve.txt": b"ca\r\n"}:
                failures.append(f"part 3 of 4: status {done.returncode}, listed {done.stdout!r}, told {done.stderr!r}, "
                                f"copied {copied!r}")
            # Each fails in one line that names it, with status 2. A file that another has open for writing (here
            # cmd.exe, for the output) is not opened, so that no one writes it while it is converted, and stays.
            docs = os.path.join(folder, "case 0", "docs")
            for title, line, name in [
                    ("a pattern that matches nothing", f"{run} -o out *.doc", "*.doc"),
                    ("a missing file", f"{run} -o out missing.txt", "missing.txt"),
                    ("a file open for writing", f'{run} -i "{TREE[0][0]}" >>"{TREE[0][0]}"', TREE[0][0])]:
                status, err = run_cmd(wine, docs, line)
                if status != 2 or not re.fullmatch(rf"gscour-files: {re.escape(name)}: [^\r\n]+\r\n".encode(), err):
                    failures.append(f"{title}: status {status}, told {err!r}")
            with open(os.path.join(docs, TREE[0][0]), "rb") as f:
                if f.read() != TREE[0][1]:
                    failures.append("a file open for writing: it was converted all the same")
            if unwatched is not None:
                check_drop(wine, program, folder, failures)
                check_unwatched_drop(unwatched, unwatched_drop, failures)
            else:
                print(f"windows files test: the drop left out: it needs Wine 6 or later, not {wine.version()}")
        except TimeoutError as error:
            failures.append(str(error))
        subprocess.run(["wineserver", "-k"], env=wine.env, check=False)
    for failure in failures:
        print("FAIL", failure)
    print(f"windows files test: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
