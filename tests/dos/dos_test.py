#!/usr/bin/env python3
"""Runs GSCOUR.COM under DOSBox, a DOS written by others, and checks it against the expected bytes.

All cases run in one DOSBox session from one batch file. The test-only LAUNCH.COM captures handle 2 in a file,
can read a few bytes of standard input first, and passes the exit status on; the batch file records each status
through an ERRORLEVEL ladder. DOSBox runs headless and under a time bound, so a hang fails the test.

The expected bytes and the usage screen come from the fixtures that ctest names in the environment.

Usage: dos_test.py GSCOUR.COM LAUNCH.COM dosbox mkfs.fat
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import expected  # noqa: E402

TIMEOUT = 60
TAB8 = b" " * 8

BIG = bytes((i * 7 + i // 251) % 256 for i in range(300 * 1024))  # every byte value, across many blocks


def cases():
    """(name, arguments, input or None for the console, bytes to skip, output on the full floppy, expected status,
    expected standard output: bytes, "rules" for what the fixture of replacements makes of the input, or None for
    not checked, expected standard error: bytes, "usage" or "failure"), the fixture's named cases first."""
    return [(name, "", data, 0, False, 0, out, b"") for name, data, out in expected.cases()] + [
        ("big", "", BIG, 0, False, 0, "rules", b""),
        ("grows", "", b"\t\x91a" * 9000, 0, False, 0, (TAB8 + b"aea") * 9000, b""),  # far more out than in
        ("arg", "x", b"abc", 0, False, 1, b"", "usage"),
        ("quoted", '""', b"abc", 0, False, 1, b"", "usage"),
        ("empty", "", b"", 0, False, 1, b"", "usage"),
        ("console", "", None, 0, False, 1, b"", "usage"),
        ("offset", "", b"12345Caf\x82\r\n", 5, False, 0, b"Cafe\r\n", b""),
        ("full", "", BIG * 2, 0, True, 2, None, "failure"),
    ]

# Inputs across the edges of what GSCOUR.COM converts at once: its 16 KiB reads, the pieces that fill its output
# block, and its kernel's dwords, whose last whole one ends in the sentinel; bytes that lengthen sit on the edges.
READ = 16 * 1024
LENGTHENING = b"\t\x91\x92"


def lengthened_at(length, offsets):
    """length bytes of a phrase with an accent, with bytes that lengthen at offsets (from the end where negative)."""
    phrase = b"Caf\x82 au lait, "
    data = bytearray((phrase * (length // len(phrase) + 1))[:length])
    for n, offset in enumerate(offsets):
        data[offset] = LENGTHENING[n % len(LENGTHENING)]
    return bytes(data)


def runs(length, seed):
    """Runs of letters of every length up to 23, each ended by a byte that the rules replace, so that every kind of
    byte falls on every offset of a dword, a piece and a read."""
    rng = random.Random(seed)
    data = bytearray()
    while len(data) < length:
        data += b"x" * rng.randrange(24) + bytes([rng.choice(LENGTHENING + b"\x82\r\n\x1a\xcd\x00")])
    return bytes(data[:length])


EDGE_CASES = [(f"length{n}", "", lengthened_at(n, [-1]), 0, False, 0, "rules", b"") for n in range(1, 10)]
EDGE_CASES += [(f"read{d:+d}", "", lengthened_at(READ + d, [*range(READ - 5, READ + min(d, 5)), -2, -1]), 0, False,
                0, "rules", b"") for d in (-1, 0, 1, 2, 3, 5, READ)]
EDGE_CASES += [(f"runs{seed}", "", runs(length, seed), 0, False, 0, "rules", b"")
               for seed, length in ((1, 70001), (2, 99999))]
# The first piece of a read into the empty output block of 24 KiB is what eight times itself fills, whatever it holds.
FIRST_PIECE = 24 * 1024 // 8
EDGE_CASES += [("piece", "", lengthened_at(2 * FIRST_PIECE, range(FIRST_PIECE - 6, FIRST_PIECE + 6)), 0, False, 0,
                "rules", b"")]


def batch(cases):
    lines = ["@ECHO OFF"]
    for i, (_, args, data, skip, full, _, _, _) in enumerate(cases):
        stdin = "" if data is None else f" <I{i}.TXT"
        stdout = f"A:\\O{i}.TXT" if full else f"O{i}.TXT"
        lines.append(f"LAUNCH.COM E{i}.TXT {skip} GSCOUR.COM {args}{stdin} >{stdout}".replace("  ", " "))
        for status in range(4):
            lines.append(f"IF ERRORLEVEL {status} IF NOT ERRORLEVEL {status + 1} ECHO {i}:{status}.>>RC.TXT")
        lines.append(f"IF ERRORLEVEL 4 ECHO {i}:4+.>>RC.TXT")
    lines.append("ECHO done.>>RC.TXT")
    return "\r\n".join(lines) + "\r\n"


CONFIG = """[cpu]
core=dynamic
cycles=fixed 200000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
[autoexec]
mount c "{folder}"
imgmount a "{floppy}" -t floppy
c:
CALL CASES.BAT
exit
"""


def run_dosbox(folder, dosbox, mkfs_fat):
    floppy = os.path.join(folder, "floppy.img")
    subprocess.run([mkfs_fat, "-C", floppy, "360"], check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, "dosbox.conf"), "w") as conf:
        conf.write(CONFIG.format(folder=folder, floppy=floppy))
    env = {**os.environ, "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "HOME": folder}
    done = subprocess.run(["timeout", "-k", "2", str(TIMEOUT), dosbox, "-conf", os.path.join(folder, "dosbox.conf")],
                          env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=folder)
    return done.returncode


def main():
    gscour_com, launch_com, dosbox, mkfs_fat = sys.argv[1:5]
    dos_usage = expected.usage_screen(b"\r\n")
    all_cases = cases() + EDGE_CASES
    failures = []
    with tempfile.TemporaryDirectory(prefix="gscour-dos-") as folder:
        shutil.copy(gscour_com, os.path.join(folder, "GSCOUR.COM"))
        shutil.copy(launch_com, os.path.join(folder, "LAUNCH.COM"))
        for i, (_, _, data, *_rest) in enumerate(all_cases):
            if data is not None:
                with open(os.path.join(folder, f"I{i}.TXT"), "wb") as f:
                    f.write(data)
        with open(os.path.join(folder, "CASES.BAT"), "w", newline="") as f:
            f.write(batch(all_cases))
        code = run_dosbox(folder, dosbox, mkfs_fat)

        def read(name):
            path = os.path.join(folder, name)
            return open(path, "rb").read() if os.path.exists(path) else None

        statuses = {}
        for line in (read("RC.TXT") or b"").decode().split():
            case, _, status = line.rstrip(".").partition(":")
            statuses[case] = status
        if "done" not in [line.rstrip(".") for line in (read("RC.TXT") or b"").decode().split()]:
            last = max((int(k) for k in statuses if k.isdigit()), default=-1)
            stuck = all_cases[last + 1][0] if last + 1 < len(all_cases) else "the end"
            failures.append(f"DOSBox did not finish the cases within {TIMEOUT} s (exit {code}): stuck at {stuck}")
        for i, (name, _, data, skip, _, status, out, err) in enumerate(all_cases):
            if str(i) not in statuses:
                continue
            problems = []
            if statuses[str(i)] != str(status):
                problems.append(f"status {statuses[str(i)]}, expected {status}")
            actual_out, actual_err = read(f"O{i}.TXT"), read(f"E{i}.TXT")
            filtered = data[skip:] if status == 0 else None
            if out == "rules":
                out = expected.expected_output(filtered)
            difference = None if out is None else expected.output_difference(filtered, actual_out or b"", out)
            if difference:
                problems.append(f"standard output differs: {difference}")
            if err == "usage":
                err = dos_usage
            if err == "failure":
                if not (actual_err or b"").startswith(b"gscour: write error: ") or actual_err.count(b"\r\n") != 1 \
                        or not actual_err.endswith(b"\r\n"):
                    problems.append(f"standard error is not one gscour: line: {actual_err!r}")
            elif actual_err != err:
                problems.append(f"standard error differs: {actual_err!r}")
            if problems:
                failures.append(f"{name}: " + "; ".join(problems))
    for failure in failures:
        print("FAIL", failure)
    print(f"dos test: {len(all_cases)} cases, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
