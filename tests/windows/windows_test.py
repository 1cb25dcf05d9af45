#!/usr/bin/env python3
"""Runs gscour.exe under Wine and checks it against the expected bytes.

Every Wine run is bounded by a timeout, so a hang fails the test with its case named. The Wine prefix lives in
a scratch folder of the run, not in the user's home. Wine runs in the C locale, so that Windows' own reasons for
a failure come in English. The full file system is a 64 KiB tmpfs mounted in a mount namespace of its own: as
root directly, otherwise in a user namespace, which Debian lets any user make. Where no mount namespace can be
made (in a chroot, whose root is no mount point), that case is left out with a note, unless
GSCOUR_REQUIRE_ALL_TESTS=ON, as in continuous integration, makes it a failure.

The expected bytes and the usage screen come from the fixtures that ctest names in the environment.

Usage: windows_test.py gscour.exe sample.txt
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import expected  # noqa: E402

TIMEOUT = 60
TAB8 = b" " * 8
BIG = bytes((i * 7 + i // 251) % 256 for i in range(300 * 1024))
READER_GONE = 141  # the status a POSIX shell reports for a program that SIGPIPE ended


class Wine:
    def __init__(self, exe, folder):
        self.exe = exe
        self.env = {**os.environ, "WINEPREFIX": os.path.join(folder, "prefix"), "WINEDEBUG": "-all",
                    "WINEDLLOVERRIDES": "mscoree,mshtml=", "LC_ALL": "C"}
        self.env.pop("DISPLAY", None)
        self.folder = folder

    def run(self, args=(), stdin=None, stdout=subprocess.PIPE, launcher=()):
        """Runs gscour.exe, started through launcher if given; stdin is bytes (a file), ("pipe", bytes),
        ("offset", bytes, n), a path, or None."""
        command = ["timeout", "-k", "5", str(TIMEOUT), *launcher, "wine", self.exe, *args]
        path = os.path.join(self.folder, "input")
        if isinstance(stdin, tuple) and stdin[0] == "pipe":
            done = subprocess.run(command, input=stdin[1], stdout=stdout, stderr=subprocess.PIPE, env=self.env)
        else:
            if isinstance(stdin, bytes) or (isinstance(stdin, tuple) and stdin[0] == "offset"):
                with open(path, "wb") as f:
                    f.write(stdin if isinstance(stdin, bytes) else stdin[1])
            else:
                path = stdin
            with open(path, "rb") as source:
                if isinstance(stdin, tuple):
                    source.seek(stdin[2])
                done = subprocess.run(command, stdin=source, stdout=stdout, stderr=subprocess.PIPE, env=self.env)
        if done.returncode in (124, 137):
            raise TimeoutError(f"gscour.exe did not finish within {TIMEOUT} s")
        return done

    def run_cmd(self, line):
        """Runs a command line in cmd.exe in the scratch folder, where gscour.exe lies."""
        done = subprocess.run(["timeout", "-k", "5", str(TIMEOUT), "wine", "cmd", "/c", line], cwd=self.folder,
                              stdin=subprocess.DEVNULL, capture_output=True, env=self.env)
        if done.returncode in (124, 137):
            raise TimeoutError(f"cmd /c {line} did not finish within {TIMEOUT} s")
        return done


def main():
    exe, sample = sys.argv[1:3]
    if shutil.which("wine") is None:
        print("windows test: wine is not installed (scripts/test installs it when run as root)")
        return 1
    with open(sample, "rb") as f:
        sample_bytes = f.read()
    windows_usage = expected.usage_screen(b"\r\n")

    # (name, input, expected output)
    filtered = [
        ("road", b"Caf\x82\t\r\n", b"Cafe" + TAB8 + b"\r\n"),
        ("CR and LF", b"a\r\nb\nc\rd\n\r", b"a\r\nb\nc\rd\n\r"),
        ("1A in the middle and last", b"ab\x1acd\x1a", b"ab cd "),
        ("7F", b"\x7f", b"\x7f"),
        ("tabs and ae lengthen", b"\t\t\x91\x92.", TAB8 * 2 + b"aeAE."),
        ("every byte", bytes(range(256)), expected.expected_output(bytes(range(256)))),
        ("the sample", sample_bytes, expected.sample_expected()),
        ("300 KiB", BIG, expected.expected_output(BIG)),
    ]
    refused = [
        ("an argument", ["x"], b"abc"),
        ("an empty argument", [""], b"abc"),
        ("an empty file", [], b""),
        ("NUL", [], os.devnull),
        ("an empty pipe", [], ("pipe", b"")),
    ]
    failures = []
    with tempfile.TemporaryDirectory(prefix="gscour-windows-") as folder:
        # Wine can neither start a program nor work in a folder whose path holds "*" or "?", which POSIX allows.
        os.chdir(folder)
        shutil.copy(exe, os.path.join(folder, "gscour.exe"))
        wine = Wine(os.path.join(folder, "gscour.exe"), folder)
        # A new prefix takes seconds and prints its own messages; make it before the first case.
        subprocess.run(["timeout", "120", "wineboot", "--init"], env=wine.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-p"], env=wine.env, check=False)

        def check(name, done, out, err, status, filtered=None):
            """filtered: the input, where the case filters it, so that a difference names its first wrong byte."""
            problems = []
            if done.returncode != status:
                problems.append(f"status {done.returncode}, expected {status}")
            difference = None if out is None else expected.output_difference(filtered, done.stdout, out)
            if difference:
                problems.append(f"output differs: {difference}")
            if done.stderr != err:
                problems.append(f"standard error differs: {done.stderr[:200]!r}")
            if problems:
                failures.append(f"{name}: " + "; ".join(problems))

        try:
            for name, data, out in filtered:
                check(f"{name} (file)", wine.run(stdin=data), out, b"", 0, data)
                check(f"{name} (pipe)", wine.run(stdin=("pipe", data)), out, b"", 0, data)
            check("handed over partly read", wine.run(stdin=("offset", b"12345Caf\x82\r\n", 5)), b"Cafe\r\n", b"", 0)
            for name, args, data in refused:
                check(name, wine.run(args, stdin=data), b"", windows_usage, 1)
            # The manual's recipes for cmd.exe, whose redirections and pipes pass the bytes as they are.
            shutil.copy(exe, os.path.join(folder, "gscour.exe"))
            with open(os.path.join(folder, "letter.txt"), "wb") as f:
                f.write(b"Caf\x82\t\x91\r\n")
            for line in ("gscour <letter.txt >letter.asc", "type letter.txt | gscour >letter.asc"):
                result = os.path.join(folder, "letter.asc")
                if os.path.exists(result):
                    os.remove(result)
                done = wine.run_cmd(line)
                written = open(result, "rb").read() if os.path.exists(result) else b""
                if done.returncode != 0 or written != b"Cafe" + TAB8 + b"ae\r\n":
                    failures.append(f"cmd /c {line}: status {done.returncode}, wrote {written!r}")
            with open("/dev/full", "wb") as full:
                check("a full device", wine.run(stdin=b"Caf\x82\r\n", stdout=full), None,
                      b"gscour: write error: Disk full\r\n", 2)
            # The disk takes the first 64 KiB of a write and then no more.
            small_disk = os.path.join(folder, "small-disk")
            os.mkdir(small_disk)
            namespace = ["--mount"] if os.geteuid() == 0 else ["--user", "--map-root-user", "--mount"]
            on_small_disk = ["unshare", *namespace, "sh", "-c",
                             'mount -t tmpfs -o size=64k gscour "$0" && exec "$@" >"$0/out"', small_disk]
            probe = subprocess.run(on_small_disk + ["true"], capture_output=True)
            if probe.returncode != 0 and os.environ.get("GSCOUR_REQUIRE_ALL_TESTS") != "ON":
                print(f"windows test: a full file system left out: no mount namespace here: {probe.stderr!r}")
            else:
                check("a full file system", wine.run(stdin=BIG, launcher=on_small_disk), b"",
                      b"gscour: write error: Disk full\r\n", 2)
            reader, writer = os.pipe()
            os.close(reader)
            try:
                check("a closed pipe", wine.run(stdin=BIG, stdout=writer), None, b"", READER_GONE)
            finally:
                os.close(writer)
        except TimeoutError as error:
            failures.append(str(error))
        subprocess.run(["wineserver", "-k"], env=wine.env, check=False)
    for failure in failures:
        print("FAIL", failure)
    print(f"windows test: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
