#!/usr/bin/env python3
"""gscour-files run as its users run it, on real folders: one case of this file per ctest test.

  tree       a tree of every kind of entry, converted with -r -o and with -r -i, and a link named on the
             command line; the bytes, modes, dates, notes and statuses are written out here by hand
  backup     -r -i --backup and --backup=SUFFIX: each original kept as a hard link, or a copy where there are none
  copies     the tree copied with -r -o: its folders' dates and hard links, and with --copy-skipped the files
             skipped for what they hold
  attributes a file with a user extended attribute, converted with -i, keeps it
  acl        a file with an ACL, converted with -i, keeps it; copies and files converted in place keep their
             modes in folders with a default ACL and under a strict umask
  refusals   the runs that must write nothing, and two inputs onto one output name
  kill       -r -i over 2,000 files killed with SIGKILL at random moments, 20 times: no file is lost, each is
             wholly old or wholly new; then stopped by SIGINT and SIGTERM, which leave no temporary file
  full       -r -i on a file system too small for the converted text (a tmpfs in a mount namespace of its own)
  mounts     -r -o into a bind mount of a folder inside the tree walked, refused; and of a folder with two names
             that vfat takes for one into a vfat image: the second refused, as two inputs onto one output name
             are, left out with a message where no vfat image can be mounted (in a mount namespace)
  read-only  -r -i over a tree with a folder its user may not write to (run as nobody when run as root)
  links      paths below a walked folder that pass through a link to a folder outside it, as a folder swapped
             for a link while the walk goes on would leave them: none is followed, in place or into -o
  owners     -i as a user who may write the folder but owns not the file, from a working folder on another file
             system that the user may not write (run as root, which sets the owners and runs the program as
             another user)
  calls      the walk on a file system that keeps no entry kinds, and which runs write their files to the disk
             (through libraries loaded into the program)
  dry-run    -n over the tree, in place and into -o: the list of what would be done, the notes, and nothing
             written; refused as a run is
  summary    the closing summary with -v and on a terminal, of files converted, plain, skipped and failed
  plain      files whose converted text is their bytes: copied with -o, left untouched in place, and a second -i
             writes nothing; files first changed late, past a block of reading
  conversions --from, --line-ends and --ansi on the cases of tests/fixtures/stage_cases.txt, on parts cut
             across the program's blocks, and Windows-1252 text skipped with a note unless --from=1252; their
             values refused
  order      -r -v over a tree of the names of tests/fixtures/name_order.txt names them in the fixture's order,
             written out by hand, which the page keeps too
  parts      a tree converted as 4 parts (--part=K/4) one after the other, with -r -o and with -r -i, each run
             converting and telling only the entries of its part, by paths whose parts are written out by hand

A case that cannot run here (no mount namespace, no setpriv or not root, a file system without user attributes or
ACLs) ends with status 77, which ctest shows as skipped.

Usage: files_test.py GSCOUR_FILES CASE
"""
import os
import pty
import random
import resource
import re
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import expected  # noqa: E402

PROGRAM = os.path.abspath(sys.argv[1])
DATE = 1_000_000_000  # the modification time of every fixture file
SKIPPED = 77

# The tree: name, bytes, mode, and the bytes that gscour-files must make of them (None: skipped, with the note).
TEXTS = [
    (b"LETTRE.TXT", b"Caf\x82\tcr\x8ame\r\n", 0o600, b"Cafe        creme\r\n"),
    (b"lettre.txt", b"\x91on \x92\n", 0o644, b"aeon AE\n"),
    (b"My old letter.txt", b"Dear \x9a\xa4o\r\n", 0o640, b"Dear Uno\r\n"),
    (b"caf\x82 \xff.txt", b"\xc4\xc4\xbf\r\n", 0o644, b"   \r\n"),
    (b"cafe.txt", b"\x9b 2\n", 0o644, b"  2\n"),  # before "caf\x82 ...": names are sorted as unsigned bytes
    (b".hidden", b"\x87a\n", 0o644, b"ca\n"),
    (b"two\nlines.txt", b"\x8d\n", 0o644, b"i\n"),
    (b"Sub/Deeper/notes.txt", b"\x84\x94\x81\x1a", 0o664, b"aou "),
]
SKIPPED_FILES = [
    (b"empty.txt", b"", "empty"),
    (b"Sub/.gscour-files-x8Tq2Z", b"\x82", "a temporary file of gscour-files, left by a run that was stopped"),
    (b"modern.txt", "20 € – straße\n".encode(), "looks like UTF-8 text, not DOS text (-f converts it)"),
    (b"unicode.txt", bytes.fromhex("fffe2d4e8765"), "looks like UTF-16 text, not DOS text (-f converts it)"),
    (b"Sub/picture.png", bytes.fromhex("89504e470d0a1a0a0000000d49484452"),
     "looks like binary data, not text (-f converts it)"),
]
# The files skipped for what they hold, which --copy-skipped copies: all but the temporary file.
COPIED = [name for name, _, _ in SKIPPED_FILES if not name.startswith(b"Sub/.gscour-files-")]
HARD_LINKED = (b"Sub/one.txt", b"Sub/Deeper/two.txt", b"\x8e\n", b"A\n")
# A tree's files in the order of the walk: the path below the tree, as -v shows it, the bytes, their conversion, and
# the part of 4 that the path falls in, by hand from its FNV-1a hash (its names joined by '/'). A path's part is not
# its name's alone, nor that of the path with the folder given: "Sub/LETTRE.TXT" falls in part 3, "LETTRE.TXT" and
# "tree/LETTRE.TXT" in 2 and 3.
PARTS = [
    (b"LETTRE.TXT", b"LETTRE.TXT", b"Caf\x82\r\n", b"Cafe\r\n", 2),
    (b"Sub/Deeper/notes.txt", b"Sub/Deeper/notes.txt", b"\x84\x94\x81\x1a", b"aou ", 4),
    (b"Sub/LETTRE.TXT", b"Sub/LETTRE.TXT", b"\x91\n", b"ae\n", 3),
    (b"caf\x82 \xff.txt", b"caf\\x82 \\xFF.txt", b"\x8d\n", b"i\n", 3),
    ("caf\u00e9/na\u00efve.txt".encode(), "caf\u00e9/na\u00efve.txt".encode(), b"\x87a\n", b"ca\n", 3),
    (b"doc00003.txt", b"doc00003.txt", b"\x9a\xa4\n", b"Un\n", 1),
]
# And the entries that are told, each by the run of its part alone: an empty file (part 1), a link (part 3), and
# two temporary files: one that a run of part 2 of 4 made, whose path falls in part 1 but which is part 2's alone,
# and one of part 1 of 3, which is its path's (part 4) as any other entry is.
PART_TEMPORARIES = [b"Sub/.gscour-files-part2of4-x8Tq2Z", b".gscour-files-part1of3-x8Tq2Z"]
LEFT = ": skipped: a temporary file of gscour-files, left by a run that was stopped"
PART_NOTES = {1: [b"gscour-files: tree/empty.txt: skipped: empty"],
              2: [b"gscour-files: tree/Sub/.gscour-files-part2of4-x8Tq2Z" + LEFT.encode()],
              3: [b"gscour-files: tree/Sub/link: skipped: symbolic link"],
              4: [b"gscour-files: tree/.gscour-files-part1of3-x8Tq2Z" + LEFT.encode()]}
LINK = (b"link to letter", b"LETTRE.TXT")
# The folders of the tree, each dated apart from the files and from the others.
FOLDER_DATES = {b"": 1_100_000_000, b"Sub": 1_200_000_000, b"Sub/Deeper": 1_300_000_000}
# An ACL in Linux's form (version 2, then tag, permissions and id of each entry): its owner may read and write,
# user 65534, the group, the mask and others may read, as mode 644 says.
ACL = struct.pack("<I", 2) + b"".join(struct.pack("<HHI", tag, permissions, who) for tag, permissions, who in
                                      [(0x01, 6, 0xFFFFFFFF), (0x02, 4, 65534), (0x04, 4, 0xFFFFFFFF),
                                       (0x10, 4, 0xFFFFFFFF), (0x20, 4, 0xFFFFFFFF)])
# A default ACL that gives the files made in its folder permissions for their owner alone.
PRIVATE_DEFAULT_ACL = struct.pack("<I", 2) + b"".join(struct.pack("<HHI", tag, permissions, 0xFFFFFFFF)
                                                      for tag, permissions in [(0x01, 7), (0x04, 0), (0x20, 0)])


def fail(message):
    print(message)
    sys.exit(1)


def run(arguments, **options):
    return subprocess.run([PROGRAM, *arguments], capture_output=True, **options)


def make_tree(root):
    for name, data, mode, _ in TEXTS + [(n, d, 0o644, None) for n, d, _ in SKIPPED_FILES]:
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, mode)
        os.utime(path, (DATE, DATE))
    first, second, data, _ = HARD_LINKED
    with open(os.path.join(root, first), "wb") as f:
        f.write(data)
    os.utime(os.path.join(root, first), (DATE, DATE))
    os.link(os.path.join(root, first), os.path.join(root, second))
    os.symlink(LINK[1], os.path.join(root, LINK[0]))
    for name, date in FOLDER_DATES.items():
        os.utime(os.path.join(root, name), (date, date))


def check_file(path, wanted, mode, what):
    with open(path, "rb") as f:
        got = f.read()
    if got != wanted:
        fail(f"{what}: {path!r} holds {got.hex(' ')}, not {wanted.hex(' ')}")
    facts = os.stat(path)
    if stat.S_IMODE(facts.st_mode) != mode:
        fail(f"{what}: {path!r} has mode {stat.S_IMODE(facts.st_mode):o}, not {mode:o}")
    if facts.st_mtime != DATE:
        fail(f"{what}: {path!r} is dated {facts.st_mtime}, not {DATE}")


def attribute(path, name):
    """The extended attribute's value, or None where the file has none of that name."""
    try:
        return os.getxattr(path, name)
    except OSError:
        return None


def note(shown, words, what="skipped"):
    return b"gscour-files: " + shown + b": " + what.encode() + b": " + words.encode()


def check_lines(result, wanted, what):
    got = result.stderr.splitlines()
    if got != wanted:
        fail(f"{what}: standard error said\n  " + "\n  ".join(map(repr, got)) +
             "\nnot\n  " + "\n  ".join(map(repr, wanted)))


def tree_notes(in_place, copied=False):
    """The notes of a walk of "tree", in the order of the walk: names sorted byte by byte within each folder; copied
    says that the files skipped for what they hold were copied (--copy-skipped)."""
    notes = {name: note(b"tree/" + name, words, "copied unchanged" if copied and name in COPIED else "skipped")
             for name, _, words in SKIPPED_FILES}
    notes[LINK[0]] = note(b"tree/" + LINK[0], "symbolic link")
    if in_place:
        for name in HARD_LINKED[:2]:
            notes[name] = note(b"tree/" + name, "has more than one hard link, which replacing it would split")
    # The walk's order, by hand: upper case before lower case, a folder's names where its own name falls.
    order = [b"Sub/.gscour-files-x8Tq2Z", b"Sub/Deeper/two.txt", b"Sub/one.txt", b"Sub/picture.png", b"empty.txt",
             b"link to letter", b"modern.txt", b"unicode.txt"]
    return [notes[name] for name in order if name in notes]


def check_tree_run(result, top, in_place, hard_linked_text, title, copied=False):
    """Holds a run over the tree to its status and notes, and every text under top to its converted bytes and mode;
    the two names of the hard-linked file must hold hard_linked_text."""
    if result.returncode != 0:
        fail(f"{title}: status {result.returncode}, {result.stderr!r}")
    check_lines(result, tree_notes(in_place, copied), title)
    for name, _, mode, wanted in TEXTS:
        check_file(os.path.join(top, name), wanted, mode, title)
    for name in HARD_LINKED[:2]:
        check_file(os.path.join(top, name), hard_linked_text, 0o644, f"{title}, hard links")


def case_tree():
    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        make_tree(b"tree")
        result = run(["-r", "-o", "out", "tree"])
        # The access time is the original's from before it was read, which moved it (read before reading them).
        moved = [name for name, _, _, _ in TEXTS if os.stat(os.path.join(b"out/tree", name)).st_atime != DATE]
        if moved:
            fail(f"-r -o: the copies of {moved!r} are not dated as their originals were last read")
        check_tree_run(result, b"out/tree", False, HARD_LINKED[3], "-r -o")
        for name in [n for n, _, _ in SKIPPED_FILES] + [LINK[0]]:
            if os.path.lexists(os.path.join(b"out/tree", name)):
                fail(f"-r -o: the skipped {name!r} was written")
        if result.stdout:
            fail(f"-r -o: wrote {result.stdout!r} without -v")

        # A copy is the runner's, with none of the set-ID bits of a program's; in place those stay.
        with open(b"setid.txt", "wb") as f:
            f.write(b"\x82\n")
        os.chmod(b"setid.txt", 0o6755)
        result = run(["-o", "setid-out", "setid.txt"])
        facts = os.stat(b"setid-out/setid.txt")
        if result.returncode != 0 or stat.S_IMODE(facts.st_mode) != 0o755 or facts.st_uid != os.geteuid():
            fail(f"-o of a set-ID file: status {result.returncode}, mode {stat.S_IMODE(facts.st_mode):o}, "
                 f"owner {facts.st_uid}")
        result = run(["-i", "setid.txt"])
        if result.returncode != 0 or stat.S_IMODE(os.stat(b"setid.txt").st_mode) != 0o6755:
            fail(f"-i of a set-ID file: status {result.returncode}, mode {os.stat(b'setid.txt').st_mode:o}")

        # -f converts what looks like UTF-8 text or binary data, byte by byte as any other file.
        forced = [(name, data) for name, data, _ in SKIPPED_FILES if name in (b"modern.txt", b"Sub/picture.png")]
        result = run(["-f", "-o", "forced", *[b"tree/" + name for name, _ in forced]])
        if result.returncode != 0 or result.stderr:
            fail(f"-f: status {result.returncode}, {result.stderr!r}")
        for name, data in forced:
            with open(os.path.join(b"forced", os.path.basename(name)), "rb") as f:
                if f.read() != expected.expected_output(data):
                    fail(f"-f: {name!r} was not converted byte by byte")

        # Run again: every output is replaced, and -v names each file converted, in the order of the walk.
        result = run(["-r", "-v", "-j", "3", "--output=out", "tree"])
        wanted = [b"tree/" + n for n in [b".hidden", b"LETTRE.TXT", b"My old letter.txt", b"Sub/Deeper/notes.txt",
                                          b"Sub/Deeper/two.txt", b"Sub/one.txt", b"cafe.txt", b"caf\\x82 \\xFF.txt",
                                          b"lettre.txt", b"two\\x0Alines.txt"]]
        if result.returncode != 0 or result.stdout.splitlines() != wanted:
            fail(f"-r -v -o again: status {result.returncode}, it named {result.stdout.splitlines()!r}")

        # Run as root, the owner and group of a file that another user owns stay his.
        owner = (65534, 65534) if os.geteuid() == 0 else (os.getuid(), os.getgid())
        os.chown(b"tree/lettre.txt", *owner)
        result = run(["-r", "-i", "tree"])
        check_tree_run(result, b"tree", True, HARD_LINKED[2], "-r -i")
        facts = os.stat(b"tree/lettre.txt")
        if (facts.st_uid, facts.st_gid) != owner:
            fail(f"-r -i: lettre.txt belongs to {facts.st_uid}:{facts.st_gid}, not {owner[0]}:{owner[1]}")
        if os.stat(b"tree/" + HARD_LINKED[0]).st_ino != os.stat(b"tree/" + HARD_LINKED[1]).st_ino:
            fail("-r -i: the hard links were split")
        if os.readlink(b"tree/" + LINK[0]) != LINK[1]:
            fail("-r -i: the link was changed")
        leftovers = [n for _, _, files in os.walk(b"tree") for n in files
                     if n.startswith(b".gscour-files-") and n != b".gscour-files-x8Tq2Z"]
        if leftovers:
            fail(f"-r -i left {leftovers!r}")

        # On a terminal a progress line counts the files, and is blanked out before the notes and at the end.
        shown = on_terminal(["-r", "-o", "out3", "tree"])
        blanked = re.sub(rb"\r +\r", b"", shown)
        lines = re.sub(rb"\rgscour-files: \d+ of 14 files, 0 of 0 MiB *", b"", blanked)
        # The summary closes it: the two hard-linked files, which -i left, are converted, the texts copied as they
        # are; the bytes are the texts' as -i left them, and the hard-linked file's two.
        summary = (b"gscour-files: 2 converted, 8 already plain, 6 skipped (1 empty, 1 looks like UTF-8 text, "
                   b"1 looks like UTF-16 text, 1 looks like binary data, 1 symbolic link, "
                   b"1 a temporary file of gscour-files), 0 failed; 59 bytes read, 59 written")
        if b"\rgscour-files: 1 of 14 files, 0 of 0 MiB" not in shown or \
                lines.splitlines() != tree_notes(False) + [summary] or b"\r" in lines:
            fail(f"-r -o on a terminal: it showed {shown!r}")
        last_draw = list(re.finditer(rb"\rgscour-files: \d+ of 14 files", shown))[-1]
        if not re.search(rb"\r +\r", shown[last_draw.end():]):
            fail(f"-r -o on a terminal: the progress line was left standing: {shown!r}")

        # A link named on the command line: the file it names is converted, and the link stays.
        with open(b"tree/LETTRE.TXT", "wb") as f:
            f.write(b"\x8f!\n")
        os.utime(b"tree/LETTRE.TXT", (DATE, DATE))
        result = run(["-i", b"tree/" + LINK[0]])
        if result.returncode != 0 or result.stderr:
            fail(f"-i on a link: status {result.returncode}, {result.stderr!r}")
        if not os.path.islink(b"tree/" + LINK[0]):
            fail("-i on a link: the link was replaced")
        check_file(b"tree/LETTRE.TXT", b"A!\n", 0o600, "-i on a link")

        # A private folder's copy stays private to the others, as cp -r keeps it; its owner may write into it.
        os.umask(0o022)
        os.makedirs("private/mine")
        os.chmod("private", 0o700)
        # Written before its folder is made read-only, which keeps any user but root from writing into it.
        with open("private/mine/diary.txt", "wb") as f:
            f.write(b"\x82\n")
        os.chmod("private/mine", 0o550)
        result = run(["-r", "-o", "out4", "private"])
        modes = [stat.S_IMODE(os.stat(p).st_mode) for p in ("out4", "out4/private", "out4/private/mine")]
        if result.returncode != 0 or modes != [0o755, 0o700, 0o750] or not os.path.exists(
                "out4/private/mine/diary.txt"):
            fail(f"-r -o of a private folder: status {result.returncode}, modes {[oct(m) for m in modes]}")


def check_folder_dates(top, what):
    """Each folder of the tree's copy under top is dated as its original."""
    for name, date in FOLDER_DATES.items():
        got = os.stat(os.path.join(top, name)).st_mtime
        if got != date:
            fail(f"{what}: the folder {name!r} is dated {got}, not {date}")


def case_copies():
    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        make_tree(b"tree")
        # The folders made get their originals' dates once all in them is written, in a second run too. With
        # --copy-skipped the files skipped for what they hold are copied as they are, with their modes and dates;
        # the link and the temporary file stay out.
        for copy_skipped in (False, True):
            for run_number in range(2):
                title = f"-r {'--copy-skipped ' if copy_skipped else ''}-o, run {run_number + 1}"
                result = run(["-r", *(["--copy-skipped"] if copy_skipped else []), "-o", "out", "tree"])
                check_tree_run(result, b"out/tree", False, HARD_LINKED[3], title, copy_skipped)
                check_folder_dates(b"out/tree", title)
                for name, data, _ in SKIPPED_FILES:
                    if name in COPIED and copy_skipped:
                        check_file(os.path.join(b"out/tree", name), data, 0o644, title)
                    elif os.path.lexists(os.path.join(b"out/tree", name)):
                        fail(f"{title}: {name!r} was written")
                if os.path.lexists(os.path.join(b"out/tree", LINK[0])):
                    fail(f"{title}: the link was written")
                # The two names of one file stay two names of one copy.
                if len({os.stat(os.path.join(b"out/tree", name)).st_ino for name in HARD_LINKED[:2]}) != 1:
                    fail(f"{title}: the hard links became two files")
            shutil.rmtree(b"out")
        # A dry run tells what it would copy and writes nothing; the summary counts the copies apart.
        result = run(["-n", "-r", "--copy-skipped", "-o", "out", "tree"])
        would = [line for line in result.stderr.splitlines() if b": would be copied unchanged: " in line]
        if result.returncode != 0 or len(would) != len(COPIED) or os.path.exists(b"out"):
            fail(f"-n --copy-skipped: status {result.returncode}, {result.stderr!r}")
        result = run(["-v", "-r", "--copy-skipped", "-o", "out", "tree"])
        summary = (b"gscour-files: 10 converted, 0 already plain, 4 copied unchanged, 2 skipped (1 symbolic link, "
                   b"1 a temporary file of gscour-files), 0 failed; ")
        if result.returncode != 0 or not result.stderr.splitlines()[-1].startswith(summary):
            fail(f"-v --copy-skipped: status {result.returncode}, summed up {result.stderr.splitlines()[-1]!r}")
        shutil.rmtree(b"out")
        # Windows text, which is skipped for what it holds too, named alone.
        letter = "Chère Hélène\r\n".encode("cp1252")
        with open(b"letter.txt", "wb") as f:
            f.write(letter)
        result = run(["--copy-skipped", "-o", "out", "letter.txt"])
        check_lines(result, [note(b"letter.txt", "looks like Windows-1252 or ISO 8859-1 text, not DOS text "
                                                 "(--from=1252 converts it)", "copied unchanged")], "Windows text")
        with open(b"out/letter.txt", "rb") as f:
            if result.returncode != 0 or f.read() != letter:
                fail(f"Windows text copied: status {result.returncode}")


def case_backup():
    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        # name: bytes, mode, what they become (None: left as they are, skipped or already plain); a.txt has an old
        # backup, which is replaced whole.
        files = {"docs/a.txt": (b"Caf\x82\r\n", 0o640, b"Cafe\r\n"), "docs/sub/b.txt": (b"\x8a\n", 0o604, b"e\n"),
                 "docs/u.txt": ("é\n".encode(), 0o644, None), "docs/plain.txt": (b"plain\r\n", 0o644, None)}
        for name, (data, mode, _) in files.items():
            os.makedirs(os.path.dirname(name), exist_ok=True)
            with open(name, "wb") as f:
                f.write(data)
            os.chmod(name, mode)
            os.utime(name, (DATE, DATE))
        with open("docs/a.txt~", "wb") as f:
            f.write(b"old backup\n")
        inodes = {name: os.stat(name).st_ino for name in files}
        result = run(["-r", "-i", "--backup", "docs"])
        check_lines(result, [b"gscour-files: docs/a.txt~: skipped: its name ends in the suffix of --backup, as a "
                             b"backup's does",
                             note(b"docs/u.txt", "looks like UTF-8 text, not DOS text (-f converts it)")], "--backup")
        # Each original converted keeps its name with ~: the same file, its mode and date as they were.
        for name, (data, mode, after) in files.items():
            if after is None:
                check_file(name, data, mode, "--backup, left as it is")
                if os.path.lexists(name + "~"):
                    fail(f"--backup: {name}, left as it is, got a backup")
                continue
            check_file(name, after, mode, "--backup")
            check_file(name + "~", data, mode, "--backup, the backup")
            if os.stat(name + "~").st_ino != inodes[name]:
                fail(f"--backup: {name}~ is not the original file, a hard link of it")
        # Where the file system takes no hard link (vfat), a copy stands for the original; a suffix of one's own.
        with open("docs/c.txt", "wb") as f:
            f.write(b"\x94\n")
        os.chmod("docs/c.txt", 0o600)
        os.utime("docs/c.txt", (DATE, DATE))
        original = os.stat("docs/c.txt").st_ino
        result = run(["-i", "--backup=.orig", "docs/c.txt"], env=dict(os.environ,
                                                                        LD_PRELOAD=os.environ["GSCOUR_NO_HARD_LINKS"]))
        if result.returncode != 0 or result.stderr:
            fail(f"--backup=.orig without hard links: status {result.returncode}, {result.stderr!r}")
        check_file("docs/c.txt", b"o\n", 0o600, "--backup=.orig without hard links")
        check_file("docs/c.txt.orig", b"\x94\n", 0o600, "--backup=.orig without hard links, the copy")
        if os.stat("docs/c.txt.orig").st_ino == original:
            fail("--backup=.orig without hard links: the backup is the original file, not a copy")
        # The suffix follows a '=' only, as GNU programs read an optional value: the next argument is an operand.
        with open("docs/e.txt", "wb") as f:
            f.write(b"\x82\n")
        os.utime("docs/e.txt", (DATE, DATE))
        result = run(["-i", "--backup", ".bak", "docs/e.txt"])
        check_lines(result, [b"gscour-files: .bak: cannot open: No such file or directory"], "--backup .bak")
        check_file("docs/e.txt~", b"\x82\n", stat.S_IMODE(os.stat("docs/e.txt").st_mode), "--backup .bak")
        # A backup that cannot be made leaves the file as it was, in one line.
        with open("docs/d.txt", "wb") as f:
            f.write(b"\x81\n")
        os.makedirs("docs/d.txt~")
        result = run(["-i", "--backup", "docs/d.txt"])
        check_lines(result, [b"gscour-files: docs/d.txt: cannot keep its backup, so left as it is: Is a directory"],
                    "--backup onto a folder")
        with open("docs/d.txt", "rb") as f:
            if result.returncode != 2 or f.read() != b"\x81\n":
                fail(f"--backup onto a folder: status {result.returncode}, the file was changed")
        left = [n for _, _, names in os.walk("docs") for n in names if n.startswith(".gscour-files-")]
        if left:
            fail(f"--backup left {left!r}")


def case_parts():
    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        for name, _, data, _, _ in PARTS:
            os.makedirs(os.path.dirname(os.path.join(b"tree", name)), exist_ok=True)
            with open(os.path.join(b"tree", name), "wb") as f:
                f.write(data)
        for name in [b"empty.txt", *PART_TEMPORARIES]:
            open(os.path.join(b"tree", name), "wb").close()
        os.symlink("LETTRE.TXT", "tree/Sub/link")

        def check_part(arguments, part, converted):
            """Runs part of 4 and holds its -v list and notes to its part's entries, and the files under converted
            (the output tree, or the tree in place) to those of the parts up to it converted, the others not."""
            result = run(["-v", f"--part={part}/4", *arguments])
            named = [b"tree/" + shown for _, shown, _, _, of in PARTS if of == part]
            if result.returncode != 0 or result.stdout.splitlines() != named:
                fail(f"{arguments}, part {part}: status {result.returncode}, named {result.stdout.splitlines()!r}")
            # -v's summary closes the notes, and counts only the part's files.
            told = result.stderr.splitlines()
            if not told or not told[-1].startswith(f"gscour-files: {len(named)} converted, ".encode()):
                fail(f"{arguments}, part {part}: no summary of {len(named)} converted: {told[-1:]!r}")
            result.stderr = b"".join(line + b"\n" for line in told[:-1])
            check_lines(result, PART_NOTES.get(part, []), f"{arguments}, part {part}")
            for name, _, data, new, of in PARTS:
                path = os.path.join(converted, name)
                got = open(path, "rb").read() if os.path.exists(path) else None
                if of <= part:
                    wanted = new
                else:
                    wanted = data if converted == b"tree" else None  # in place not yet converted, or no copy yet
                if got != wanted:
                    fail(f"{arguments}, part {part}: {name!r} holds {got!r}")

        # Every run walks every folder, so that the first already makes each folder of the copy.
        for part in range(1, 5):
            check_part(["-r", "-o", "out", "tree"], part, b"out/tree")
            if part == 1 and not os.path.isdir("out/tree/Sub/Deeper"):
                fail("-r -o, part 1: the folders of the other parts were not made")
        for part in range(1, 5):
            check_part(["-r", "-i", "tree"], part, b"tree")
        # A file given falls in the part of its name, the name of its copy: Sub/LETTRE.TXT in that of LETTRE.TXT.
        # Both are plain by now, converted in place above.
        for part, named in [(1, [b"tree/doc00003.txt: already plain"]), (2, [b"tree/Sub/LETTRE.TXT: already plain"]),
                            (3, []), (4, [])]:
            result = run(["-v", f"--part={part}/4", "-o", "named", "tree/Sub/LETTRE.TXT", "tree/doc00003.txt"])
            summary = f"gscour-files: 0 converted, {len(named)} already plain, ".encode()
            if result.returncode != 0 or not result.stderr.startswith(summary) or result.stderr.count(b"\n") != 1 or \
                    result.stdout.splitlines() != named:
                fail(f"files given, part {part}: status {result.returncode}, named {result.stdout!r}, "
                     f"{result.stderr!r}")


def on_terminal(arguments):
    """What the program writes to standard error when that is a terminal."""
    controller, terminal = pty.openpty()
    process = subprocess.Popen([PROGRAM, *arguments], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=terminal)
    os.close(terminal)
    shown = b""
    while True:
        try:
            chunk = os.read(controller, 4096)
        except OSError:  # the terminal closed: Linux says EIO
            break
        if not chunk:
            break
        shown += chunk
    process.wait()
    os.close(controller)
    return shown.replace(b"\r\n", b"\n")


def case_refusals():
    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        os.makedirs("docs/out")
        with open("docs/a.txt", "wb") as f:
            f.write(b"\x82\n")
        before = sorted(os.listdir("docs"))
        # (arguments, status, standard error)
        cases = [
            (["-r", "-o", "docs/out", "docs"], 2,
             [b"gscour-files: docs/out: lies inside docs, which is walked; nothing written"]),
            (["-r", "-o", "docs", "docs"], 2,
             [b"gscour-files: docs: lies inside docs, which is walked; nothing written"]),
            (["-r", "-o", "docs/out/new/deeper", "docs/"], 2,
             [b"gscour-files: docs/out/new/deeper: lies inside docs/, which is walked; nothing written"]),
            (["-o", "docs", "docs/a.txt"], 2,
             [b"gscour-files: docs/a.txt: would be its own output docs/a.txt; nothing written"]),
            (["-o", "docs/a.txt", "docs/a.txt"], 2, [b"gscour-files: docs/a.txt: not a folder; nothing written"]),
            (["-o", "x", "docs"], 2, [b"gscour-files: docs: is a folder (-r walks folders)"]),
        ]
        for arguments, status, lines in cases:
            result = run(arguments)
            if result.returncode != status or result.stderr.splitlines() != lines:
                fail(f"{arguments}: status {result.returncode}, {result.stderr!r}")
            if sorted(os.listdir("docs")) != before or os.listdir("docs/out") or os.path.exists("x/a.txt"):
                fail(f"{arguments}: wrote something")
        usage = [(["docs/a.txt"], b"give exactly one of -o DIR and -i"),
                 (["-i", "-o", "x", "docs/a.txt"], b"give exactly one of -o DIR and -i"),
                 (["-i"], b"no file or folder given"),
                 (["-i", "-j", "0", "docs/a.txt"], b"the number of jobs must be a whole number from 1: '0'"),
                 (["-i", "--frobnicate", "docs/a.txt"], b"unknown option '--frobnicate'"),
                 (["-i", "--ver", "docs/a.txt"],
                  b"option '--ver' is ambiguous; possibilities: '--verbose' '--version'"),
                 (["-i", "--" + "x" * 19998, "docs/a.txt"], b"unknown option '--" + b"x" * 5458 + b"..." +
                  b"x" * 10921 + b"'\nUsage: gscour-files [-r] [-j N] [-f] [-v] -o DIR PATH..."),
                 (["-i", "-j", "\x01" * 20000, "docs/a.txt"], b"the number of jobs must be a whole number from 1: '" +
                  b"\\x01" * 1365 + b"..." + b"\\x01" * 2730 + b"'"),
                 (["-x", "-i", "docs/a.txt"], b"unknown option '-x'"),
                 (["-i", "--copy-skipped", "docs/a.txt"], b"--copy-skipped copies into the folder of -o, not with -i"),
                 (["-o", "x", "--backup", "docs/a.txt"], b"--backup keeps the originals of -i, not with -o"),
                 (["-i", "--backup=", "docs/a.txt"], b"the suffix of --backup must be a part of a name, not ''"),
                 (["-i", "--backup=old/", "docs/a.txt"], b"the suffix of --backup must be a part of a name, not 'old/'"),
                 # More jobs than the program starts threads is refused, naming the limit, however large.
                 (["-i", "-j", "65", "docs/a.txt"], b"the number of jobs can be at most 64: '65'"),
                 (["-i", "--jobs=100", "docs/a.txt"], b"the number of jobs can be at most 64: '100'"),
                 (["-i", "-j", "9" * 30, "docs/a.txt"], b"the number of jobs can be at most 64: '" + b"9" * 30 + b"'"),
                 (["-i", "--part=5/4", "docs/a.txt"],
                  b"the part must be K/N, whole numbers with 1 <= K <= N <= 1000000: '5/4'")]
        for arguments, problem in usage:
            result = run(arguments)
            if result.returncode != 1 or not result.stderr.startswith(b"gscour-files: " + problem + b"\n"):
                fail(f"{arguments}: status {result.returncode}, {result.stderr!r}")
        result = run(["-j", "64", "-o", "most-jobs", "docs/a.txt"])
        if result.returncode != 0 or result.stderr or not os.path.exists("most-jobs/a.txt"):
            fail(f"-j 64: status {result.returncode}, {result.stderr!r}")
        for option in ["--help", "--version"]:
            result = run([option])
            if result.returncode != 0 or not result.stdout or result.stderr:
                fail(f"{option}: status {result.returncode}, {result.stderr!r}")

        # Two inputs onto one output name: the first is written, the second fails and writes nothing.
        os.makedirs("other")
        with open("other/a.txt", "wb") as f:
            f.write(b"\x85\n")
        result = run(["-j", "1", "-o", "out", "docs/a.txt", "other/a.txt"])
        wanted = [b"gscour-files: other/a.txt: not written: another file of this run has that name"]
        if result.returncode != 2 or result.stderr.splitlines() != wanted:
            fail(f"two inputs, one output: status {result.returncode}, {result.stderr!r}")
        with open("out/a.txt", "rb") as f:
            if f.read() != b"e\n":
                fail("two inputs, one output: the first output was overwritten")
        if sorted(os.listdir("out")) != ["a.txt"]:
            fail(f"two inputs, one output: left {os.listdir('out')!r}")

        # A file that grows while it is converted is told and left as it is, the other converted.
        with open("growing.txt", "wb") as f:
            f.write(b"\x82\n" * (8 * 1024 * 1024))
        writer = subprocess.Popen([sys.executable, "-c", "import os\nwith open('growing.txt', 'ab') as f:\n"
                                   "    while not os.path.exists('stop'): f.write(b'\\x8a'); f.flush()"])
        try:
            while os.path.getsize("growing.txt") == 16 * 1024 * 1024:
                time.sleep(0.01)
            inode = os.stat("growing.txt").st_ino
            result = run(["-j", "1", "-i", "growing.txt", "other/a.txt"], timeout=120)
        finally:
            open("stop", "w").close()
            writer.wait()
        wanted = [b"gscour-files: growing.txt: changed while being converted; left as it is"]
        if result.returncode != 2 or result.stderr.splitlines() != wanted or os.stat("growing.txt").st_ino != inode:
            fail(f"a growing file: status {result.returncode}, {result.stderr!r}")
        with open("other/a.txt", "rb") as f:
            if f.read() != b"a\n":
                fail("a growing file: the other file was not converted")
        with open("growing.txt", "rb") as f:
            if f.read(2) != b"\x82\n":
                fail("a growing file: it was converted")
        if [n for n in os.listdir(".") if n.startswith(".gscour-files-")]:
            fail("a growing file: a temporary file was left")

        # A file whose status alone changes while it is converted (its dates set again to what they were, as a
        # restore of a backup does) is told and left as it is too.
        with open("restored.txt", "wb") as f:
            f.write(b"\x82\n" * (8 * 1024 * 1024))
        toucher = subprocess.Popen([sys.executable, "-c", "import os\nwhile not os.path.exists('stop2'):\n"
                                    f"    os.utime('restored.txt', ({DATE}, {DATE}))\n"
                                    "    open('touching', 'w').close()"])
        try:
            while not os.path.exists("touching"):
                time.sleep(0.01)
            result = run(["-j", "1", "-i", "restored.txt"], timeout=120)
        finally:
            open("stop2", "w").close()
            toucher.wait()
        wanted = [b"gscour-files: restored.txt: changed while being converted; left as it is"]
        if result.returncode != 2 or result.stderr.splitlines() != wanted:
            fail(f"a file whose status changed: status {result.returncode}, {result.stderr!r}")

        # A file too large for the caller's limit on file sizes fails alone, its temporary file removed.
        with open("large.txt", "wb") as f:
            f.write(b"\x82\t" * 65536)
        with open("small.txt", "wb") as f:
            f.write(b"\x8a\n")
        limit = 100 * 1024
        result = run(["-j", "1", "-i", "large.txt", "small.txt"],
                     preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit)))
        wanted = [b"gscour-files: large.txt: write error: File too large"]
        if result.returncode != 2 or result.stderr.splitlines() != wanted:
            fail(f"a file size limit: status {result.returncode}, {result.stderr!r}")
        with open("small.txt", "rb") as f:
            if f.read() != b"e\n":
                fail("a file size limit: the small file was not converted")
        if [n for n in os.listdir(".") if n.startswith(".gscour-files-")]:
            fail("a file size limit: a temporary file was left")

        # A missing file fails with the system's words; the others are still done.
        result = run(["-o", "out2", "missing.txt", "other/a.txt"])
        wanted = [b"gscour-files: missing.txt: cannot open: No such file or directory"]
        if result.returncode != 2 or result.stderr.splitlines() != wanted or not os.path.exists("out2/a.txt"):
            fail(f"missing file: status {result.returncode}, {result.stderr!r}")

        # In place, a file named twice is converted once, and its second name told.
        with open("twice.txt", "wb") as f:
            f.write(b"\x82\n")
        result = run(["-j", "2", "-i", "twice.txt", "twice.txt"])
        wanted = [b"gscour-files: twice.txt: skipped: already converted by this run, named more than once"]
        if result.returncode != 0 or result.stderr.splitlines() != wanted:
            fail(f"a file named twice: status {result.returncode}, {result.stderr!r}")
        with open("twice.txt", "rb") as f:
            if f.read() != b"e\n":
                fail("a file named twice: not converted once")

        # With standard error closed, a file opened takes its number; the notes must not go into the converted
        # texts (without a guard, most runs of this leave notes in a few of them, and say nothing).
        os.makedirs("closed")
        for number in range(1000):
            with open(f"closed/F{number:04}.TXT", "wb") as f:
                f.write(b"x\x82\n" * 50)
            open(f"closed/F{number:04}.nul", "wb").close()
        result = subprocess.run([PROGRAM, "-j", "8", "-r", "-i", "closed"], stderr=subprocess.DEVNULL,
                                preexec_fn=lambda: os.close(2))
        wrong = [n for n in sorted(os.listdir("closed")) if n.endswith(".TXT") and
                 open(os.path.join("closed", n), "rb").read() != b"xe\n" * 50]
        if result.returncode != 0 or wrong:
            fail(f"standard error closed: status {result.returncode}, {len(wrong)} files wrong, {wrong[:3]!r}")

        # -v's list that cannot be written is told once and fails the run; the files are still converted.
        with open("/dev/full", "wb") as full:
            result = subprocess.run([PROGRAM, "-v", "-j", "1", "-o", "out3", "docs/a.txt", "growing.txt"],
                                    stdout=full, stderr=subprocess.PIPE)
        wanted = [b"gscour-files: write error: No space left on device"]
        # -v's summary follows; the file that grew has no size known here.
        told, summary = result.stderr.splitlines()[:-1], result.stderr.splitlines()[-1:]
        if result.returncode != 2 or told != wanted or not os.path.exists("out3/growing.txt") or not re.fullmatch(
                rb"gscour-files: 2 converted, 0 already plain, 0 skipped, 0 failed; \d+ bytes read, \d+ written",
                b"".join(summary)):
            fail(f"-v into a full disk: status {result.returncode}, {result.stderr!r}")


def check_attribute_kept(name, value, what):
    """Converts in place a file that carries the extended attribute name, which must still carry value; skipped
    where the file system here cannot set it."""
    with tempfile.TemporaryDirectory() as scratch:
        letter = os.path.join(scratch, "LETTRE.TXT")
        with open(letter, "wb") as f:
            f.write(b"Caf\x82\r\n")
        try:
            os.setxattr(letter, name, value)
        except OSError as error:
            print(f"skipped: the file system here takes no {what}: {error.strerror}")
            sys.exit(SKIPPED)
        result = run(["-i", letter])
        if result.returncode != 0 or result.stderr:
            fail(f"-i with {what}: status {result.returncode}, {result.stderr!r}")
        with open(letter, "rb") as f:
            if f.read() != b"Cafe\r\n":
                fail(f"-i with {what}: the file was not converted")
        if attribute(letter, name) != value:
            fail(f"-i: the {what} were lost")


def case_attributes():
    check_attribute_kept("user.gscour-test", b"kept", "user attributes")


def case_acl():
    check_attribute_kept("system.posix_acl_access", ACL, "ACLs")
    # A new file gets its permissions from its folder's default ACL, or else through the umask: the copies and the
    # files converted in place have their originals' all the same.
    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        for folder in ["docs", "out", "plain"]:
            os.makedirs(folder)
        with open("docs/a.txt", "wb") as f:
            f.write(b"Caf\x82\r\n")
        os.chmod("docs/a.txt", 0o644)
        for folder in ["docs", "out"]:
            os.setxattr(folder, "system.posix_acl_default", PRIVATE_DEFAULT_ACL)
        kept = os.umask(0o077)
        try:
            runs = [run(["-o", "out", "docs/a.txt"]), run(["-o", "plain", "docs/a.txt"]), run(["-i", "docs/a.txt"])]
        finally:
            os.umask(kept)
        for result, path in zip(runs, ["out/a.txt", "plain/a.txt", "docs/a.txt"]):
            with open(path, "rb") as f:
                data = f.read()
            mode = stat.S_IMODE(os.stat(path).st_mode)
            if result.returncode != 0 or result.stderr or data != b"Cafe\r\n" or mode != 0o644:
                fail(f"{path}: status {result.returncode}, {result.stderr!r}, {data!r}, mode {mode:o}")


def write_files(folder, count, seed):
    """count files of one to a few KiB of DOS text, each different; returns each name's old and new bytes."""
    rng = random.Random(seed)
    contents = {}
    os.makedirs(folder)
    for number in range(count):
        name = os.path.join(folder, f"F{number:04}.TXT")
        data = (b"Caf\x82 \x91 %d\t\x8a\r\n" % number) * rng.randint(40, 300)
        with open(name, "wb") as f:
            f.write(data)
        contents[name] = (data, expected.expected_output(data))
    return contents


def case_kill():
    rounds, count = 20, 2000
    with tempfile.TemporaryDirectory(dir=os.environ.get("GSCOUR_FILES_SCRATCH")) as scratch:
        timing = os.path.join(scratch, "timing")
        write_files(timing, count, 0)
        start = time.monotonic()
        result = run(["-r", "-i", timing])
        whole = time.monotonic() - start
        if result.returncode != 0:
            fail(f"-r -i: status {result.returncode}, {result.stderr!r}")
        shutil.rmtree(timing)
        rng = random.Random(27)
        for round_number in range(rounds):
            folder = os.path.join(scratch, f"round{round_number}")
            contents = write_files(folder, count, round_number)
            process = subprocess.Popen([PROGRAM, "-r", "-i", folder], stderr=subprocess.PIPE)
            time.sleep(rng.uniform(0, whole))
            process.send_signal(signal.SIGKILL)
            process.communicate()
            names = set(os.listdir(folder))
            for name, (old, new) in contents.items():
                if os.path.basename(name) not in names:
                    fail(f"round {round_number}: {name} was lost")
                with open(name, "rb") as f:
                    data = f.read()
                if data != old and data != new:
                    fail(f"round {round_number}: {name} is neither old nor new ({len(data)} bytes)")
            # A temporary file is its owner's alone while its text is written: only a whole one has the mode.
            news = {new for _, new in contents.values()}
            for name in [n for n in names if n.startswith(".gscour-files-")]:
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    complete = f.read() in news
                if stat.S_IMODE(os.stat(path).st_mode) != 0o600 and not complete:
                    fail(f"round {round_number}: {name}, half written, has mode {os.stat(path).st_mode:o}")
            strangers = [n for n in names if not n.startswith("F") and not n.startswith(".gscour-files-")]
            if strangers:
                fail(f"round {round_number}: {strangers!r} appeared")
            shutil.rmtree(folder)
        # Stopped by Ctrl-C or a plain kill, it also removes its temporary files.
        for round_number, stop in enumerate([signal.SIGINT, signal.SIGTERM, signal.SIGHUP] * 2):
            folder = os.path.join(scratch, f"stopped{round_number}")
            contents = write_files(folder, count, 100 + round_number)
            # Started with the signal's default action, which a caller that ignores it (nohup, a background job of
            # a shell) would pass on, and which the program then keeps.
            process = subprocess.Popen([PROGRAM, "-r", "-i", folder], stderr=subprocess.PIPE,
                                       preexec_fn=lambda: signal.signal(stop, signal.SIG_DFL))
            time.sleep(rng.uniform(0, whole))
            process.send_signal(stop)
            told = process.communicate()[1]
            left = [n for n in os.listdir(folder) if n.startswith(".gscour-files-")]
            # Nor does it tell the files whose temporary files the stop removed as failures of their own.
            if process.returncode not in (-stop, 0) or left or told:
                fail(f"stopped by {stop.name}: status {process.returncode}, left {left!r}, told {told[:300]!r}")
            for name, (old, new) in contents.items():
                with open(name, "rb") as f:
                    if f.read() not in (old, new):
                        fail(f"stopped by {stop.name}: {name} is neither old nor new")
            shutil.rmtree(folder)
        # Three runs over one tree at once: a file another run converted meanwhile may be told to have changed,
        # but none is taken for one of this run's own, though the numbers of the files freed are taken again.
        folder = os.path.join(scratch, "shared")
        contents = write_files(folder, count, 200)
        runs = [subprocess.Popen([PROGRAM, "-r", "-i", folder], stderr=subprocess.PIPE) for _ in range(3)]
        told = b"".join(process.communicate()[1] for process in runs)
        if b"already converted by this run" in told:
            fail(f"three runs at once: {told.count(b'already converted')} files told as converted by the same run")
        for name, (_, new) in contents.items():
            with open(name, "rb") as f:
                if f.read() != new:
                    fail(f"three runs at once: {name} is not converted")
    print(f"{rounds} runs over {count} files killed at random in their first {whole:.2f} s: none lost or torn")


def in_mount_namespace(case, work):
    """Runs work(folder) in a mount namespace of its own, where this case re-runs itself: there it may mount file
    systems on folder, a scratch folder that the namespace takes with it when it ends."""
    if os.environ.get("GSCOUR_FILES_IN_NAMESPACE"):
        work(sys.argv[3])
        return
    unshare = shutil.which("unshare")
    with tempfile.TemporaryDirectory() as scratch:
        environment = dict(os.environ, GSCOUR_FILES_IN_NAMESPACE="1")
        for flags in (["-m"], ["-r", "-m"]):
            if unshare is None:
                break
            probe = subprocess.run([unshare, *flags, "mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", scratch],
                                   capture_output=True)
            if probe.returncode == 0:
                result = subprocess.run([unshare, *flags, sys.executable, __file__, PROGRAM, case, scratch],
                                        env=environment)
                sys.exit(result.returncode)
    print("skipped: no mount namespace with a tmpfs can be made here (unshare -m, unshare -r -m)")
    sys.exit(SKIPPED)


def full_disk(folder):
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", folder], check=True)
    # Half a megabyte that becomes more than the space left: tabs, eight spaces each; and a small file.
    big = b"\x82\t" * (256 * 1024)
    names = {os.path.join(folder, "BIG.TXT"): big, os.path.join(folder, "small.txt"): b"\x8a\n"}
    for name, data in names.items():
        with open(name, "wb") as f:
            f.write(data)
    # One at a time: in parallel the small file may be written while the big one fills the disk, and fail too.
    result = run(["-j", "1", "-r", "-i", folder])
    wanted = [f"gscour-files: {folder}/BIG.TXT: write error: No space left on device".encode()]
    if result.returncode != 2 or result.stderr.splitlines() != wanted:
        fail(f"a full disk: status {result.returncode}, {result.stderr!r}")
    with open(os.path.join(folder, "BIG.TXT"), "rb") as f:
        if f.read() != big:
            fail("a full disk: the original was changed")
    with open(os.path.join(folder, "small.txt"), "rb") as f:
        if f.read() != b"e\n":
            fail("a full disk: the small file was not converted")
    if sorted(os.listdir(folder)) != ["BIG.TXT", "small.txt"]:
        fail(f"a full disk: left {os.listdir(folder)!r}")


def bind_mounted_output(folder):
    """The output folder is a bind mount of a folder inside the tree: its parents lead elsewhere, but it is inside."""
    os.chdir(folder)
    os.makedirs("tree/sub/deeper")
    os.makedirs("mnt/out")
    with open("tree/sub/deeper/a.txt", "wb") as f:
        f.write(b"\x82\n")
    subprocess.run(["mount", "--bind", "tree/sub", "mnt/out"], check=True)
    for arguments, inside in [(["-r", "-o", "mnt/out", "tree"], "mnt/out"),
                              (["-r", "-o", "mnt/out/deeper/new", "tree"], "mnt/out/deeper/new")]:
        result = run(arguments)
        wanted = [f"gscour-files: {inside}: lies inside tree, which is walked; nothing written".encode()]
        if result.returncode != 2 or result.stderr.splitlines() != wanted:
            fail(f"{arguments}: status {result.returncode}, {result.stderr!r}")
        if sorted(os.listdir("tree/sub")) != ["deeper"] or os.listdir("tree/sub/deeper") != ["a.txt"]:
            fail(f"{arguments}: wrote into the tree: {os.listdir('tree/sub')!r}")


def folding_output(folder):
    """Two names of one folder walked that the output folder's file system, vfat, takes for one: the first in the
    walk's order is written, the second refused, however the threads finish them."""
    os.chdir(folder)
    mkfs_fat = shutil.which("mkfs.fat", path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin")
    if mkfs_fat is None:
        print("mounts: the case of names that vfat takes for one left out: mkfs.fat (Debian package dosfstools) "
              "is missing")
        return
    subprocess.run([mkfs_fat, "-C", "fat.img", "1024"], check=True, stdout=subprocess.DEVNULL)
    os.makedirs("out")
    mounted = subprocess.run(["mount", "-o", "loop", "fat.img", "out"], capture_output=True)
    if mounted.returncode != 0:
        problem = mounted.stderr.decode(errors="replace").strip().splitlines()
        print("mounts: the case of names that vfat takes for one left out: no vfat image can be mounted here: "
              f"{problem[0] if problem else mounted.returncode}")
        return
    os.makedirs("names")
    for name, data in [("LETTER.TXT", b"Caf\x82\r\n"), ("Letter.txt", b"\x94\n")]:
        with open(os.path.join("names", name), "wb") as f:
            f.write(data)
    for jobs in ["1", "4"]:
        result = run(["-j", jobs, "-r", "-o", "out", "names"])
        wanted = [b"gscour-files: names/Letter.txt: not written: another file of this run has that name"]
        if result.returncode != 2 or result.stderr.splitlines() != wanted:
            fail(f"-j {jobs}, two names vfat takes for one: status {result.returncode}, {result.stderr!r}")
        written = os.listdir("out/names")
        if len(written) != 1:
            fail(f"-j {jobs}, two names vfat takes for one: left {written!r}")
        with open(os.path.join("out/names", written[0]), "rb") as f:
            if f.read() != b"Cafe\r\n":
                fail(f"-j {jobs}, two names vfat takes for one: the first output was overwritten")
        shutil.rmtree("out/names")


def case_full():
    in_mount_namespace("full", full_disk)


def case_mounts():
    in_mount_namespace("mounts", lambda folder: (bind_mounted_output(folder), folding_output(folder)))


def case_read_only():
    with tempfile.TemporaryDirectory() as scratch:
        os.chmod(scratch, 0o755)
        tree = os.path.join(scratch, "tree")
        names = {os.path.join(tree, "open/A.TXT"): b"\x82\n", os.path.join(tree, "locked/B.TXT"): b"\x8a\n",
                 os.path.join(tree, "c.txt"): b"\x81\n"}
        for name, data in names.items():
            os.makedirs(os.path.dirname(name), exist_ok=True)
            with open(name, "wb") as f:
                f.write(data)
        os.chmod(os.path.join(tree, "locked"), 0o555)
        command = [PROGRAM, "-r", "-i", tree]
        if os.geteuid() == 0:
            setpriv = shutil.which("setpriv")
            if setpriv is None:
                print("skipped: run as root, and setpriv (Debian package util-linux) is missing to run as nobody")
                sys.exit(SKIPPED)
            for folder, _, files in os.walk(tree):
                os.chown(folder, 65534, 65534)
                for name in files:
                    os.chown(os.path.join(folder, name), 65534, 65534)
            command = [setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", *command]
        result = subprocess.run(command, capture_output=True)
        wanted = [f"gscour-files: {tree}/locked/B.TXT: cannot write a file beside it: Permission denied".encode()]
        if result.returncode != 2 or result.stderr.splitlines() != wanted:
            fail(f"a read-only folder: status {result.returncode}, {result.stderr!r}")
        news = {"open/A.TXT": b"e\n", "locked/B.TXT": b"\x8a\n", "c.txt": b"u\n"}
        for name, data in news.items():
            with open(os.path.join(tree, name), "rb") as f:
                if f.read() != data:
                    fail(f"a read-only folder: {name} is wrong")
        os.chmod(os.path.join(tree, "locked"), 0o755)


def case_links():
    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        os.makedirs("tree/sub")
        os.makedirs("outside/deep")
        for name in ["tree/sub/a.txt", "outside/b.txt", "outside/deep/c.txt"]:
            with open(name, "wb") as f:
                f.write(b"\x82\n")
        os.symlink("../outside", "tree/link")
        # Each operand after "tree" lies below it and reaches outside through tree/link.
        reached = ["tree/link/b.txt", "tree/link", "tree/link/deep", "tree/link/deep/c.txt"]
        refusals = [b"gscour-files: tree/link/b.txt: cannot open: Not a directory",
                    b"gscour-files: tree/link: skipped: symbolic link",
                    b"gscour-files: tree/link/deep: cannot open: Not a directory",
                    b"gscour-files: tree/link/deep/c.txt: cannot open: Not a directory"]
        for arguments in [["-r", "-i", "tree", *reached], ["-r", "-o", "out", "tree", *reached]]:
            result = run(arguments)
            check_lines(result, [b"gscour-files: tree/link: skipped: symbolic link", *refusals], arguments)
            if result.returncode != 2:
                fail(f"{arguments}: status {result.returncode}")
            for name in ["outside/b.txt", "outside/deep/c.txt"]:
                with open(name, "rb") as f:
                    if f.read() != b"\x82\n":
                        fail(f"{arguments}: {name}, outside the tree, was changed")
            if sorted(os.listdir("outside")) != ["b.txt", "deep"]:
                fail(f"{arguments}: wrote into the folder outside: {os.listdir('outside')}")
        with open("tree/sub/a.txt", "rb") as f:
            if f.read() != b"e\n":
                fail("-r -i: tree/sub/a.txt was not converted")
        # tree/link, skipped as the walk skips it, gets no folder in out.
        if sorted(os.listdir("out")) != ["tree"] or os.listdir("out/tree/sub") != ["a.txt"]:
            fail(f"-r -o: out holds {sorted(os.listdir('out'))}")
        # The output folder's own folders: a link put where a folder is to be made under it is never written through.
        os.makedirs("out2/tree")
        os.symlink("../../outside", "out2/tree/sub")
        result = run(["-r", "-o", "out2", "tree"])
        check_lines(result, [b"gscour-files: tree/link: skipped: symbolic link",
                             b"gscour-files: tree/sub: cannot make the folder: File exists"], "a link in -o's folder")
        if sorted(os.listdir("outside")) != ["b.txt", "deep"]:
            fail(f"-o through a link: wrote into the folder outside: {os.listdir('outside')}")


def another_file_system(scratch):
    """A folder for the working folder: on a file system other than scratch's where there is one (/dev/shm)."""
    shm = "/dev/shm"
    if os.path.isdir(shm) and os.stat(shm).st_dev != os.stat(scratch).st_dev:
        return tempfile.TemporaryDirectory(dir=shm)
    return tempfile.TemporaryDirectory()


def case_owners():
    setpriv = shutil.which("setpriv")
    if os.geteuid() != 0 or setpriv is None:
        print("skipped: needs root, to give files to other users, and setpriv (Debian package util-linux)")
        sys.exit(SKIPPED)
    user = 2001
    as_user = [setpriv, f"--reuid={user}", f"--regid={user}", "--clear-groups"]
    with tempfile.TemporaryDirectory() as scratch, another_file_system(scratch) as elsewhere:
        os.chmod(scratch, 0o755)
        shared = os.path.join(scratch, "shared")
        os.makedirs(shared)
        os.chown(shared, user, user)
        # name: owner, group, mode; the user's own file, then three that the user may not give their owner or group.
        files = {"mine.txt": (user, user, 0o640), "theirs.txt": (1001, 3000, 0o644),
                 "group.txt": (1001, 4000, 0o664), "program.txt": (0, 0, 0o4755)}
        for name, (owner, group, mode) in files.items():
            path = os.path.join(shared, name)
            with open(path, "wb") as f:
                f.write(b"\x82\n")
            os.chown(path, owner, group)
            os.chmod(path, mode)
        # The working folder, on another file system, is one the user may not write; a link there names a file.
        os.chmod(elsewhere, 0o755)
        os.symlink(os.path.join(shared, "mine.txt"), os.path.join(elsewhere, "link.txt"))
        names = [os.path.join(shared, name) for name in files]
        result = subprocess.run([*as_user, PROGRAM, "-j", "1", "-i", *names], cwd=elsewhere, capture_output=True)
        refused = [f"gscour-files: {os.path.join(shared, name)}: cannot give the converted file its owner and group, so "
                   "left as it is (--allow-owner-change converts it): Operation not permitted".encode()
                   for name in files if name != "mine.txt"]
        check_lines(result, refused, "-i of others' files")
        if result.returncode != 2:
            fail(f"-i of others' files: status {result.returncode}")
        for name, (owner, group, mode) in files.items():
            facts = os.stat(os.path.join(shared, name))
            with open(os.path.join(shared, name), "rb") as f:
                data = f.read()
            if (facts.st_uid, facts.st_gid, stat.S_IMODE(facts.st_mode)) != (owner, group, mode) or \
                    data != (b"e\n" if name == "mine.txt" else b"\x82\n"):
                fail(f"-i of others' files: {name} is {facts.st_uid}:{facts.st_gid} {facts.st_mode:o}, {data!r}")
        # Through the link, from the working folder: the file it names is converted where it is.
        with open(os.path.join(shared, "mine.txt"), "wb") as f:
            f.write(b"\x8a\n")
        result = subprocess.run([*as_user, PROGRAM, "-i", "link.txt"], cwd=elsewhere, capture_output=True)
        with open(os.path.join(shared, "mine.txt"), "rb") as f:
            if result.returncode != 0 or result.stderr or f.read() != b"e\n":
                fail(f"-i of a link: status {result.returncode}, {result.stderr!r}")
        # Let change, the files become the user's, with no set-ID bit of another's.
        result = subprocess.run([*as_user, PROGRAM, "--allow-owner-change", "-i", *names[1:]], cwd=elsewhere,
                                capture_output=True)
        if result.returncode != 0 or result.stderr:
            fail(f"--allow-owner-change: status {result.returncode}, {result.stderr!r}")
        for name, mode in [("theirs.txt", 0o644), ("group.txt", 0o664), ("program.txt", 0o755)]:
            facts = os.stat(os.path.join(shared, name))
            if (facts.st_uid, facts.st_gid, stat.S_IMODE(facts.st_mode)) != (user, user, mode):
                fail(f"--allow-owner-change: {name} is {facts.st_uid}:{facts.st_gid} {facts.st_mode:o}")
        left = [n for folder in (shared, elsewhere) for n in os.listdir(folder) if n.startswith(".gscour-files-")]
        if sorted(os.listdir(elsewhere)) != ["link.txt"] or left:
            fail(f"-i from another folder left {left!r} and {os.listdir(elsewhere)!r}")


def case_calls():
    environment = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        make_tree(b"tree")
        # Where the folders say DT_UNKNOWN for every entry, the walk asks each entry's kind: folders are walked.
        result = run(["-r", "-o", "out", "tree"], env=dict(environment, LD_PRELOAD=os.environ["GSCOUR_NO_ENTRY_KINDS"]))
        check_tree_run(result, b"out/tree", False, HARD_LINKED[3], "-r -o without entry kinds")
        # In place each file converted is on the disk before it takes the original's place; copies are not flushed.
        flushes = dict(environment, LD_PRELOAD=os.environ["GSCOUR_COUNT_FLUSHES"], GSCOUR_FLUSH_LOG="flushes")
        for arguments, wanted in [(["-r", "-o", "out2", "tree"], 0), (["-r", "-i", "tree"], len(TEXTS))]:
            if os.path.exists("flushes"):
                os.remove("flushes")
            result = run(arguments, env=flushes)
            flushed = open("flushes").read().count("flushed") if os.path.exists("flushes") else 0
            if result.returncode != 0 or flushed != wanted:
                fail(f"{arguments}: status {result.returncode}, {flushed} files flushed, not {wanted}")


# Files whose converted text is their bytes, or is not from some byte on: name, bytes, converted bytes. The
# conversion reads 128 KiB at a time: a file first changed past its first block is written from the bytes before
# it read again, one changed in its last byte of a block or in its third block too.
BLOCK = 128 * 1024
PLAIN_CASES = [
    (b"ascii.txt", b"Plain text\r\nwith DEL \x7f and ~\n", None),
    (b"long plain.txt", b"0123456789abcdef" * (3 * BLOCK // 16) + b"end\n", None),
    (b"first.txt", b"\x82t\xe9\n", b"et \n"),
    (b"tab.txt", b"a\tb\n", b"a        b\n"),
    (b"control.txt", b"a\x01b\n", b"a b\n"),
    (b"end of block.txt", b"x" * (BLOCK - 1) + b"\x8a" + b"y" * 10, b"x" * (BLOCK - 1) + b"e" + b"y" * 10),
    (b"second block.txt", b"x" * BLOCK + b"\x84\n", b"x" * BLOCK + b"a\n"),
    (b"third block.txt", b"z" * (2 * BLOCK + 5) + b"\t\x94" + b"w" * BLOCK,
     b"z" * (2 * BLOCK + 5) + b" " * 8 + b"o" + b"w" * BLOCK),
]


# options, bytes, and what -i makes of them (None: left as they are).
STAGED_PLAIN = [
    (["--line-ends=lf"], b"x" * (BLOCK - 1) + b"\ry\n", None),
    (["--line-ends=lf"], b"x" * (BLOCK - 1) + b"\r\ny", b"x" * (BLOCK - 1) + b"\ny"),
    (["--line-ends=crlf"], b"a\r\nb\r\n", None),
    (["--line-ends=crlf"], b"a\r\nb\n", b"a\r\nb\r\n"),
    (["--ansi=strip"], b"no escape [1m\n", None),
    (["--ansi=strip"], b"x" * BLOCK + b"\x1b[1mA", b"x" * BLOCK + b"A"),
    (["--from=1252"], b"plain\r\n", None),
]


def case_plain():
    """A file whose converted text equals its bytes is left untouched in place, and copied with -o."""
    environment = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0",
                       LD_PRELOAD=os.environ["GSCOUR_COUNT_FLUSHES"], GSCOUR_FLUSH_LOG="flushes")

    def flushed_by(arguments):
        if os.path.exists("flushes"):
            os.remove("flushes")
        result = run(["-j", "2", *arguments], env=environment)
        return result, open("flushes").read().count("flushed") if os.path.exists("flushes") else 0

    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        os.makedirs(b"tree")
        for name, data, _ in PLAIN_CASES:
            with open(os.path.join(b"tree", name), "wb") as f:
                f.write(data)
            os.utime(os.path.join(b"tree", name), (DATE, DATE))
        before = {name: os.stat(os.path.join(b"tree", name)) for name, _, _ in PLAIN_CASES}
        plain = {name for name, _, new in PLAIN_CASES if new is None}
        listed = sorted(b"tree/" + name + (b": already plain" if name in plain else b"") for name, _, _ in PLAIN_CASES)

        old_bytes = sum(len(data) for _, data, _ in PLAIN_CASES)
        new_bytes = sum(len(data if new is None else new) for _, data, new in PLAIN_CASES)
        plain_bytes = sum(len(data) for name, data, _ in PLAIN_CASES if name in plain)

        # -o copies every file, those already plain too, and lists them apart.
        result = run(["-r", "-v", "-o", "out", "tree"])
        told = [b"gscour-files: 6 converted, 2 already plain, 0 skipped, 0 failed; %d bytes read, %d written" %
                (old_bytes, new_bytes)]
        if result.returncode != 0 or result.stderr.splitlines() != told or \
                sorted(result.stdout.splitlines()) != listed:
            fail(f"-r -v -o: status {result.returncode}, {result.stderr!r}, listed {result.stdout.splitlines()!r}")
        for name, data, new in PLAIN_CASES:
            check_file(os.path.join(b"out/tree", name), data if new is None else new, 0o644, "-r -v -o")

        # In place the plain files are not touched: same inode, same change time, not flushed; the others are.
        result, flushes = flushed_by(["-r", "-v", "-i", "tree"])
        told = [b"gscour-files: 6 converted, 2 already plain, 0 skipped, 0 failed; %d bytes read, %d written" %
                (old_bytes, new_bytes - plain_bytes)]
        if result.returncode != 0 or result.stderr.splitlines() != told or \
                sorted(result.stdout.splitlines()) != listed:
            fail(f"-r -v -i: status {result.returncode}, {result.stderr!r}, listed {result.stdout.splitlines()!r}")
        if flushes != len(PLAIN_CASES) - len(plain):
            fail(f"-r -v -i: {flushes} files flushed, not {len(PLAIN_CASES) - len(plain)}")
        for name, data, new in PLAIN_CASES:
            check_file(os.path.join(b"tree", name), data if new is None else new, 0o644, "-r -v -i")
            now = os.stat(os.path.join(b"tree", name))
            untouched = (now.st_ino, now.st_ctime_ns) == (before[name].st_ino, before[name].st_ctime_ns)
            if untouched != (name in plain):
                fail(f"-r -v -i: {name!r} was {'left' if untouched else 'replaced'}")

        # Again over what the first run converted: nothing is written, not even the folder.
        folder_before = os.stat(b"tree").st_mtime_ns
        inodes = {name: os.stat(os.path.join(b"tree", name)).st_ino for name, _, _ in PLAIN_CASES}
        result, flushes = flushed_by(["-r", "-v", "-i", "tree"])
        again = sorted(b"tree/" + name + b": already plain" for name, _, _ in PLAIN_CASES)
        told = [b"gscour-files: 0 converted, 8 already plain, 0 skipped, 0 failed; %d bytes read, 0 written" %
                new_bytes]
        if result.returncode != 0 or result.stderr.splitlines() != told or \
                sorted(result.stdout.splitlines()) != again or flushes:
            fail(f"-r -v -i again: status {result.returncode}, {flushes} flushed, listed {result.stdout!r}")
        if os.stat(b"tree").st_mtime_ns != folder_before or \
                any(os.stat(os.path.join(b"tree", name)).st_ino != inode for name, inode in inodes.items()):
            fail("-r -v -i again: a file or its folder was written")
        # Without -v, silent.
        result = run(["-r", "-i", "tree"])
        if result.returncode != 0 or result.stderr or result.stdout:
            fail(f"-r -i again: status {result.returncode}, {result.stderr!r}, {result.stdout!r}")

        # With the other stages: plain is what every stage asked for leaves as it is, a CR held back across the
        # end of a block too.
        for options, data, new in STAGED_PLAIN:
            with open("staged.txt", "wb") as f:
                f.write(data)
            inode = os.stat("staged.txt").st_ino
            result = run([*options, "-v", "-i", "staged.txt"])
            listed = b"staged.txt: already plain\n" if new is None else b"staged.txt\n"
            if result.returncode != 0 or result.stdout != listed or open("staged.txt", "rb").read() != (new or data) \
                    or (os.stat("staged.txt").st_ino == inode) != (new is None):
                fail(f"{options} on {data[-12:]!r}: status {result.returncode}, listed {result.stdout!r}")


def case_summary():
    """The closing summary: on standard error with -v or on a terminal, silent otherwise."""
    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        os.makedirs("mixed")
        for name, data in [("a.txt", b"\x82\n"), ("b.txt", b"\x8a\x8a\t\n"), ("plain.txt", b"ok\r\n"),
                           ("e1.txt", b""), ("e2.txt", b""), ("bin.dat", b"\x00\x01"), ("u.txt", "é\n".encode())]:
            with open(os.path.join("mixed", name), "wb") as f:
                f.write(data)
        os.symlink("a.txt", "mixed/link")
        # Two converted (2 and 4 bytes, written as 2 and 11), one plain (4, copied), five skipped, one failed.
        summary = (b"gscour-files: 2 converted, 1 already plain, 5 skipped (2 empty, 1 looks like UTF-8 text, "
                   b"1 looks like binary data, 1 symbolic link), 1 failed; 10 bytes read, 17 written")
        notes = [b"gscour-files: mixed/bin.dat: skipped: looks like binary data, not text (-f converts it)",
                 b"gscour-files: mixed/e1.txt: skipped: empty", b"gscour-files: mixed/e2.txt: skipped: empty",
                 b"gscour-files: mixed/link: skipped: symbolic link",
                 b"gscour-files: mixed/u.txt: skipped: looks like UTF-8 text, not DOS text (-f converts it)",
                 b"gscour-files: missing.txt: cannot open: No such file or directory"]
        for title, arguments, wanted in [("without -v", ["-r", "-o", "out1", "mixed", "missing.txt"], notes),
                                         ("-v", ["-r", "-v", "-o", "out2", "mixed", "missing.txt"], notes + [summary])]:
            result = run(arguments)
            check_lines(result, wanted, title)
            if result.returncode != 2:
                fail(f"{title}: status {result.returncode}")
        shown = on_terminal(["-r", "-o", "out3", "mixed", "missing.txt"])
        lines = re.sub(rb"\rgscour-files: \d+ of 7 files, 0 of 0 MiB *", b"", re.sub(rb"\r +\r", b"", shown))
        if lines.splitlines() != notes + [summary] or b"\r" in lines:
            fail(f"on a terminal: it showed {shown!r}")


def snapshot(top):
    """Every entry under top with what a write would change: bytes, inode, and times of files and folders."""
    taken = {}
    for folder, folders, files in os.walk(top):
        for name in [b"", *folders, *files]:
            path = os.path.join(folder, name)
            facts = os.lstat(path)
            data = open(path, "rb").read() if stat.S_ISREG(facts.st_mode) else None
            taken[path] = (data, facts.st_ino, facts.st_mode, facts.st_mtime_ns, facts.st_ctime_ns)
    return taken


def case_dry_run():
    """-n walks and judges as a run would, tells it, and writes nothing: no file, no temporary file, no folder."""
    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        make_tree(b"tree")
        with open(b"tree/plain.txt", "wb") as f:
            f.write(b"nothing to change\r\n")
        before = snapshot(b"tree")
        converted = [b"tree/" + n for n in [b".hidden", b"LETTRE.TXT", b"My old letter.txt", b"Sub/Deeper/notes.txt",
                                            b"Sub/Deeper/two.txt", b"Sub/one.txt", b"cafe.txt", b"caf\\x82 \\xFF.txt",
                                            b"lettre.txt", b"plain.txt", b"two\\x0Alines.txt"]]
        linked = [b"tree/Sub/Deeper/two.txt", b"tree/Sub/one.txt"]
        told = {name: name + (b": already plain" if name == b"tree/plain.txt" else b": would be converted")
                for name in converted}
        # (arguments, what it lists, the notes, in place)
        cases = [(["-n", "-r", "-j", "3", "-o", "out/new", "tree"], [told[n] for n in converted], False),
                 (["--dry-run", "-r", "-i", "tree"], [told[n] for n in converted if n not in linked], True),
                 (["-r", "-i", "-n", "tree", "tree/cafe.txt"], [told[n] for n in converted if n not in linked], True)]
        for arguments, listed, in_place in cases:
            result = run(arguments)
            notes = tree_notes(in_place)
            if "tree/cafe.txt" in arguments:  # named again, converted once as a run converts it
                notes.append(b"gscour-files: tree/cafe.txt: skipped: already converted by this run, named more than "
                             b"once")
            check_lines(result, notes, arguments)
            if result.returncode != 0 or result.stdout.splitlines() != listed:
                fail(f"{arguments}: status {result.returncode}, listed {result.stdout.splitlines()!r}")
            if snapshot(b"tree") != before or os.path.exists("out"):
                fail(f"{arguments}: wrote something")
        # With -v, the summary says what would be done.
        result = run(["-n", "-v", "-i", "tree/cafe.txt", "tree/plain.txt", "tree/empty.txt", "tree/missing.txt"])
        check_lines(result, [b"gscour-files: tree/empty.txt: skipped: empty",
                             b"gscour-files: tree/missing.txt: cannot open: No such file or directory",
                             b"gscour-files: dry run: 1 would be converted, 1 already plain, 1 skipped (1 empty), "
                             b"1 failed; 23 bytes read, 4 would be written"], "-n -v")
        listed = b"tree/cafe.txt: would be converted\ntree/plain.txt: already plain\n"
        if result.returncode != 2 or result.stdout != listed:
            fail(f"-n -v: status {result.returncode}, listed {result.stdout!r}")
        # Refused as a run is refused.
        result = run(["-n", "-r", "-o", "tree/out", "tree"])
        check_lines(result, [b"gscour-files: tree/out: lies inside tree, which is walked; nothing written"], "refused")
        if result.returncode != 2 or result.stdout or snapshot(b"tree") != before:
            fail(f"-n refused: status {result.returncode}, listed {result.stdout!r}")
        # The run after it does what it said.
        result = run(["-v", "-r", "-i", "tree"])
        if result.stdout.splitlines() != [n + (b": already plain" if n == b"tree/plain.txt" else b"")
                                          for n in converted if n not in linked]:
            fail(f"-r -i after -n: listed {result.stdout.splitlines()!r}")


def stage_cases():
    """The cases of the stage fixture: (name, options, input, output)."""
    cases = []
    with open(os.environ["GSCOUR_STAGE_CASES"], encoding="utf-8") as lines:
        for line in lines:
            key, *words = line.split("#")[0].split() or [None]
            if key == "case":
                cases.append([" ".join(words), [], b"", b""])
            elif key == "with":
                cases[-1][1] = words
            elif key in ("in", "out"):
                cases[-1][2 if key == "in" else 3] = bytes.fromhex("".join(words))
    return cases


def converted_by(options, data):
    """What gscour-files -o makes of a file of data with options: (status, standard error, bytes or None)."""
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "in.txt")
        with open(source, "wb") as f:
            f.write(data)
        result = run([*options, "-o", os.path.join(scratch, "out"), source])
        target = os.path.join(scratch, "out", "in.txt")
        output = open(target, "rb").read() if os.path.exists(target) else None
        return result.returncode, result.stderr.replace(source.encode(), b"in.txt"), output


def case_conversions():
    for name, options, data, wanted in stage_cases():
        status, told, output = converted_by(options, data)
        if (status, told, output) != (0, b"", wanted):
            fail(f"{name}: status {status}, {told!r}, {output!r} instead of {wanted.hex(' ')}")
    # Around the end of the first block that the program reads, 128 KiB.
    block = 128 * 1024
    across = [(["--line-ends=lf"], b"x" * (block - 1) + b"\r\n" + b"y", b"x" * (block - 1) + b"\ny"),
              (["--line-ends=crlf"], b"x" * (block - 1) + b"\r\n" + b"y\n", b"x" * (block - 1) + b"\r\ny\r\n"),
              (["--ansi=strip"], b"x" * (block - 2) + b"\x1b[1;31m" + b"y\x1b[3C", b"x" * (block - 2) + b"y   "),
              (["--from=1252"], b"x" * (block - 1) + b"\x8c\x9c", b"x" * (block - 1) + b"OEoe")]
    for options, data, wanted in across:
        status, told, output = converted_by(options, data)
        if (status, told, output) != (0, b"", wanted):
            fail(f"{options} across a block: status {status}, {told!r}, {len(output or b'')} bytes")
    letter = "Chère Hélène … café €5\r\n".encode("cp1252")
    if converted_by([], letter) != (0, note(b"in.txt", "looks like Windows-1252 or ISO 8859-1 text, not DOS text "
                                                      "(--from=1252 converts it)") + b"\n", None):
        fail(f"Windows-1252 text: {converted_by([], letter)!r}")
    for options in (["--from=1252"], ["--from=8859-1"], ["-f", "--from=1252"]):
        if converted_by(options, letter) != (0, b"", b"Chere Helene   cafe  5\r\n"):
            fail(f"Windows-1252 text with {options}: {converted_by(options, letter)!r}")
    if converted_by(["--from=850"], letter)[2] is None:
        fail("Windows-1252 text with --from=850: skipped, though only code page 437 is judged so")
    refused = [("--from=cp1252", b"gscour-files: the code page must be 437, 850, 858, 1252 or 8859-1, not 'cp1252'"),
               ("--line-ends=unix", b"gscour-files: the line ends must be keep, lf or crlf, not 'unix'"),
               ("--ansi=keep", b"gscour-files: --ansi takes strip, not 'keep'")]
    for option, line in refused:
        status, told, output = converted_by([option], b"a\r\n")
        if status != 1 or told.splitlines()[0] != line or output is not None:
            fail(f"{option}: status {status}, {told!r}")


def case_order():
    # The fixture's paths, one a line in UTF-8, "#" starting a comment.
    with open(expected.setting("GSCOUR_NAME_ORDER"), encoding="utf-8") as f:
        order = [path for path in (line.split("#")[0].strip().encode() for line in f) if path]
    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        # Made last first, so that no folder lists its names in the walk's order by chance of their making.
        for path in reversed(order):
            os.makedirs(os.path.dirname(os.path.join(b"tree", path)), exist_ok=True)
            with open(os.path.join(b"tree", path), "wb") as f:
                f.write(b"Caf\x82\n")
        result = run(["-r", "-v", "-o", "out", "tree"])
        wanted = [b"tree/" + path for path in order]
        if result.returncode != 0 or result.stdout.splitlines() != wanted:
            fail(f"-r -v: status {result.returncode}, named\n  " + "\n  ".join(map(repr, result.stdout.splitlines())) +
                 "\nnot\n  " + "\n  ".join(map(repr, wanted)))


CASES = {"tree": case_tree, "copies": case_copies, "backup": case_backup, "attributes": case_attributes,
         "acl": case_acl, "refusals": case_refusals,
         "kill": case_kill, "full": case_full, "mounts": case_mounts,
         "read-only": case_read_only,
         "links": case_links, "owners": case_owners, "calls": case_calls, "conversions": case_conversions,
         "order": case_order, "plain": case_plain, "summary": case_summary, "dry-run": case_dry_run,
         "parts": case_parts}

if __name__ == "__main__":
    CASES[sys.argv[2]]()
