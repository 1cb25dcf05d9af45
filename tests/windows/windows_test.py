#!/usr/bin/env python3
"""Runs gscour.exe under Wine and checks it against the expected bytes.

Every Wine run is bounded by a timeout, so a hang fails the test with its case named. The Wine prefix lives in
a scratch folder of the run, not in the user's home. Wine runs in the C locale, so that Windows' own reasons for
a failure come in English. The full file system is a 64 KiB tmpfs mounted in a mount namespace of its own: as
root directly, otherwise in a user namespace, which Debian lets any user make. Where no mount namespace can be
made (in a chroot, whose root is no mount point), that case is left out with a note, unless
GSCOUR_REQUIRE_ALL_TESTS=ON, as in continuous integration, makes it a failure.

The expected bytes and the usage screen come from the fixtures that ctest names in the environment.

Usage: windows_test.py gscour.exe launch.exe
"""
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import expected  # noqa: E402

TIMEOUT = 60
TAB8 = b" " * 8
BIG = bytes((i * 7 + i // 251) % 256 for i in range(300 * 1024))
READER_GONE = 141  # the status a POSIX shell reports for a program that SIGPIPE ended
SAME_FILE = b"gscour: input file is output file\r\n"
DOUBLE_CLICK_LINE = b"Run this filter from a command prompt, or open gscour.html. Press a key."


class Wine:
    def __init__(self, exe, folder):
        self.exe = exe
        self.env = {**os.environ, "WINEPREFIX": os.path.join(folder, "prefix"), "WINEDEBUG": "-all",
                    "WINEDLLOVERRIDES": "mscoree,mshtml=", "LC_ALL": "C"}
        self.env.pop("DISPLAY", None)
        # Wine 10 writes a complaint onto the console where the session has no runtime folder (a bare root's).
        if not os.environ.get("XDG_RUNTIME_DIR"):
            self.env["XDG_RUNTIME_DIR"] = os.path.join(folder, "runtime")
            os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.folder = folder

    def run(self, args=(), stdin=None, stdout=subprocess.PIPE, launcher=()):
        """Runs gscour.exe, started through launcher if given; stdin is bytes (a file), ("pipe", bytes),
        ("offset", bytes, n), a path, an open descriptor, or None."""
        command = ["timeout", "-k", "5", str(TIMEOUT), *launcher, "wine", self.exe, *args]
        path = os.path.join(self.folder, "input")
        if isinstance(stdin, tuple) and stdin[0] == "pipe":
            done = subprocess.run(command, input=stdin[1], stdout=stdout, stderr=subprocess.PIPE, env=self.env)
        elif isinstance(stdin, int):
            done = subprocess.run(command, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, env=self.env)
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

    def launch(self, launcher, name, position):
        """Runs gscour.exe, copied into the scratch folder, through launch.exe with standard input and output both
        on the file name there, the output at position."""
        done = subprocess.run(["timeout", "-k", "5", str(TIMEOUT), "wine", launcher, name, position, "gscour.exe"],
                              cwd=self.folder, stdin=subprocess.DEVNULL, capture_output=True, env=self.env)
        if done.returncode in (124, 137):
            raise TimeoutError(f"launch.exe {name} {position} did not finish within {TIMEOUT} s")
        return done

    def boot(self):
        """Makes the prefix, which takes seconds and prints Wine's own messages, before the first case."""
        subprocess.run(["timeout", "120", "wineboot", "--init"], env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-p"], env=self.env, check=False)

    def on_console(self, command, cue=DOUBLE_CLICK_LINE, stdout=None, send_key=True, timeout=TIMEOUT):
        """Runs command under Wine on a terminal of its own, which Wine makes the console, standard output there
        too unless stdout is given, and sends a key once the line cue is drawn, if send_key. Returns what the
        console drew, whether the program was still running 2 s after that line, and its exit status."""
        ours, theirs = os.openpty()
        process = subprocess.Popen(["wine", *command], stdin=theirs, stdout=theirs if stdout is None else stdout,
                                   stderr=theirs, cwd=self.folder, env=self.env, start_new_session=True)
        os.close(theirs)
        drawn, waited, deadline = b"", False, time.monotonic() + timeout
        try:
            while process.poll() is None:
                if time.monotonic() > deadline:
                    raise TimeoutError(f"wine {' '.join(command)} on a console did not finish within {timeout} s")
                drawn += read_ready(ours)
                if not waited and drawn_text(cue) in drawn_text(drawn):
                    try:
                        process.wait(2)
                    except subprocess.TimeoutExpired:
                        waited = True
                        if send_key:
                            os.write(ours, b"x")
            drawn += read_ready(ours)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            os.close(ours)
        return drawn, waited, process.returncode

    def version(self):
        """Wine's major version, as wine --version tells it ("wine-8.0 (Debian 8.0~repack-4)")."""
        done = subprocess.run(["wine", "--version"], capture_output=True, text=True, env=self.env)
        found = re.match(r"wine-(\d+)", done.stdout.strip())
        return int(found.group(1)) if found else 0

    def run_cmd(self, line):
        """Runs a command line in cmd.exe in the scratch folder, where gscour.exe lies."""
        done = subprocess.run(["timeout", "-k", "5", str(TIMEOUT), "wine", "cmd", "/c", line], cwd=self.folder,
                              stdin=subprocess.DEVNULL, capture_output=True, env=self.env)
        if done.returncode in (124, 137):
            raise TimeoutError(f"cmd /c {line} did not finish within {TIMEOUT} s")
        return done


def read_ready(descriptor):
    """What can be read from descriptor within a tenth of a second; nothing once its other side has closed."""
    got = b""
    while select.select([descriptor], [], [], 0.1)[0]:
        try:
            data = os.read(descriptor, 4096)
        except OSError:  # a terminal whose other side has closed
            break
        if not data:
            break
        got += data
    return got


def drawn_text(raw):
    """Text as Wine's console draws it on a terminal, compared without its escape sequences and white space, which
    Wine's drawing changes."""
    return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]|\s", b"", raw)


def check_one_file_in_and_out(wine, launcher, check, failures):
    """Standard output on standard input's file: refused before anything is read, the file left as it was, where
    and only where a write could land on input not yet read. launch.exe hands over handles opened by name; Wine
    tells the file of handles it makes from POSIX descriptors by its id alone, and not that one appends."""
    lines = b"a\tb\tc\r\n" * 30000  # 210,000 bytes: more than one read takes
    filtered = (b"a" + TAB8 + b"b" + TAB8 + b"c\r\n") * 30000
    # The last 10 bytes, b"c\r\na\tb\tc\r\n", filtered into 24 over the start of the file.
    last_ten = b"c\r\na" + TAB8 + b"b" + TAB8 + b"c\r\n"
    path = os.path.join(wine.folder, "own.txt")

    def run_on_own_file(name, run, refused, after=None, content=lines):
        with open(path, "wb") as f:
            f.write(content)
        check(name, run(), None, SAME_FILE if refused else b"", 2 if refused else 0)
        with open(path, "rb") as f:
            if f.read() != (content if refused else after):
                failures.append(f"{name}: the file is {os.path.getsize(path)} bytes, expected "
                                f"{len(content if refused else after)}")

    def posix(input_position, output_flags):
        """Runs gscour.exe on descriptors of the file opened here, as a POSIX shell hands them over."""
        def run():
            source = os.open(path, os.O_RDONLY)
            target = os.open(path, output_flags)
            try:
                os.lseek(source, input_position, os.SEEK_END if input_position < 0 else os.SEEK_SET)
                return wine.run(stdin=source, stdout=target)
            finally:
                os.close(source)
                os.close(target)
        return run

    for output, refused, after in (("0", True, None), ("209999", True, None), ("end", False, lines + filtered),
                                   ("210001", False, lines + b"\0" + filtered), ("append", False, lines + filtered),
                                   ("read-append", True, None)):
        run_on_own_file(f"launch.exe own.txt {output}", lambda: wine.launch(launcher, "own.txt", output), refused,
                        after)
    run_on_own_file("<f 1<>f of 600,000 bytes", posix(0, os.O_RDWR), True, content=(lines * 3)[:600000])
    run_on_own_file("<f 1<>f, 10 bytes left, output at the start", posix(-10, os.O_RDWR), False,
                    last_ten + lines[len(last_ten):])
    run_on_own_file("<f >>f, whose appending Wine does not tell", posix(0, os.O_WRONLY | os.O_APPEND), True)


def check_unreadable_input(wine, failures):
    """Standard input that cannot be read is a read error in Windows' words (Wine's here, which differ between its
    versions), with status 2, and nothing written."""
    path = os.path.join(wine.folder, "write-only.txt")
    with open(path, "wb") as f:
        f.write(b"abc\r\n")
    for name, opened, flags in (("a directory", wine.folder, os.O_RDONLY | os.O_DIRECTORY),
                                ("a file open for writing only", path, os.O_WRONLY)):
        descriptor = os.open(opened, flags)
        try:
            done = wine.run(stdin=descriptor)
        finally:
            os.close(descriptor)
        if done.returncode != 2 or done.stdout or not re.fullmatch(rb"gscour: read error: [^\r\n]+\r\n", done.stderr):
            failures.append(f"standard input {name}: status {done.returncode}, wrote {done.stdout[:40]!r}, "
                            f"told {done.stderr[:200]!r}")


def check_console(wine, windows_usage, failures):
    """Alone on a console, as Explorer starts it when it is double-clicked, gscour.exe adds a line after the usage
    screen and keeps the window open until a key is pressed; started from cmd.exe it ends at once, as always."""
    last_line = windows_usage.splitlines()[-1]
    drawn, waited, status = wine.on_console(["gscour.exe"])
    if status != 1 or not waited or not drawn_text(drawn).endswith(drawn_text(last_line + DOUBLE_CLICK_LINE)):
        failures.append(f"alone on a console: status {status}, waited for a key: {waited}, drew {drawn[-300:]!r}")
    drawn, waited, status = wine.on_console(["cmd", "/c", "gscour.exe"])
    if status != 1 or waited or not drawn_text(drawn).endswith(drawn_text(last_line)):
        failures.append(f"from cmd.exe on a console: status {status}, waited for a key: {waited}, "
                        f"drew {drawn[-300:]!r}")


def wait_unwatched(wine, command=("gscour.exe",), cue=DOUBLE_CLICK_LINE):
    """Starts command (gscour.exe) alone on a terminal nobody types on, as a double-click's console that nobody
    watches; the returned thread's result holds what on_console tells, or the error, once it has ended on its own."""
    result = {}

    def run():
        try:
            result["done"] = wine.on_console(list(command), cue, send_key=False, timeout=60 + TIMEOUT)
        except TimeoutError as error:
            result["error"] = str(error)
    thread = threading.Thread(target=run, daemon=True)
    thread.start()
    thread.result = result
    return thread


def check_waits_only_for_a_person(wine, unwatched, failures):
    """gscour.exe waits for a key only where a person double-clicked it: alone on a console that is its standard
    input, output and error, with no argument at all; every other call ends at once, and a double-click's wait
    that no key ends ends on its own."""
    with open(os.devnull, "wb") as null:
        for name, command, stdout in (("an argument, output redirected", ["gscour.exe", "x"], null),
                                      ("no argument, output redirected", ["gscour.exe"], null),
                                      ("an argument on a terminal nobody types on", ["gscour.exe", "x"], None)):
            try:
                drawn, waited, status = wine.on_console(command, stdout=stdout, send_key=False)
            except TimeoutError as error:
                failures.append(f"{name}: {error}")
                continue
            if status != 1 or drawn_text(DOUBLE_CLICK_LINE) in drawn_text(drawn):
                failures.append(f"{name}: status {status}, drew {drawn[-300:]!r}")
    unwatched.join()
    if "error" in unwatched.result:
        failures.append(f"a double-click nobody watches: {unwatched.result['error']}")
    else:
        drawn, waited, status = unwatched.result["done"]
        if status != 1 or not waited:
            failures.append(f"a double-click nobody watches: status {status}, waited: {waited}, "
                            f"drew {drawn[-300:]!r}")


def check_gui_parent(wine, gui_launcher, failures):
    """gscour.exe x started by a program of the GUI subsystem, on a console made for it, ends at once. Wine gives
    such a console a window only where its desktop has a display: the Wine server is ended first, so that the
    desktop started next has the display of xvfb-run, and ended after, before the display goes."""
    xvfb_run = shutil.which("xvfb-run")
    if xvfb_run is None and os.environ.get("GSCOUR_REQUIRE_ALL_TESTS") != "ON":
        print("windows test: a GUI program's call left out: xvfb-run is needed (Debian packages xvfb, xauth)")
        return
    for how in ("new", "plain"):
        subprocess.run(["wineserver", "-k"], env=wine.env, check=False)
        subprocess.run(["wineserver", "-w"], env=wine.env, check=False)
        done = subprocess.run(["timeout", "-k", "5", str(TIMEOUT), xvfb_run or "xvfb-run", "-a", "wine", gui_launcher,
                               how, "gscour.exe x"], cwd=wine.folder, stdin=subprocess.DEVNULL, capture_output=True,
                              env=wine.env)
        subprocess.run(["wineserver", "-k"], env=wine.env, check=False)
        if done.returncode in (124, 137):
            failures.append(f"started by a GUI program ({how}): did not finish within {TIMEOUT} s")
        elif done.returncode != 1:
            failures.append(f"started by a GUI program ({how}): status {done.returncode}, "
                            f"told {done.stderr[-300:]!r}")


def main():
    exe, launcher = sys.argv[1:3]
    if shutil.which("wine") is None:
        print("windows test: wine is not installed (scripts/test installs it when run as root)")
        return 1
    windows_usage = expected.usage_screen(b"\r\n")

    # (name, input, expected output)
    filtered = [*expected.cases(), ("300 KiB", BIG, expected.expected_output(BIG))]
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
        gui_launcher = shutil.copy(os.path.join(os.path.dirname(launcher), "gui_launch.exe"),
                                   os.path.join(folder, "gui_launch.exe"))
        launcher = shutil.copy(launcher, os.path.join(folder, "launch.exe"))
        wine = Wine(os.path.join(folder, "gscour.exe"), folder)
        wine.boot()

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

        # A double-click's wait that no key ends lasts a minute: it runs beside the other cases.
        unwatched = wait_unwatched(wine) if wine.version() >= 6 else None
        try:
            for name, data, out in filtered:
                check(f"{name} (file)", wine.run(stdin=data), out, b"", 0, data)
                check(f"{name} (pipe)", wine.run(stdin=("pipe", data)), out, b"", 0, data)
            check("handed over partly read", wine.run(stdin=("offset", b"12345Caf\x82\r\n", 5)), b"Cafe\r\n", b"", 0)
            for name, args, data in refused:
                check(name, wine.run(args, stdin=data), b"", windows_usage, 1)
            # The manual's recipes for cmd.exe, whose redirections and pipes pass the bytes as they are.
            with open(os.path.join(folder, "letter.txt"), "wb") as f:
                f.write(b"Caf\x82\t\x91\r\n")
            for line in ("gscour <letter.txt >letter.asc", "type letter.txt | gscour >letter.asc"):
                result = os.path.join(folder, "letter.asc")
                if os.path.exists(result):
                    os.remove(result)
                done = wine.run_cmd(line)
                written = open(result, "rb").read() if os.path.exists(result) else b""
                if done.returncode != 0 or written != b"Cafe" + TAB8 + b"ae\r\n":
                    # What cmd.exe and Wine said, so that a failure names its cause.
                    failures.append(f"cmd /c {line}: status {done.returncode}, wrote {written!r}, "
                                    f"said {(done.stdout + done.stderr)[-400:]!r}")
            check_one_file_in_and_out(wine, launcher, check, failures)
            check_unreadable_input(wine, failures)
            if wine.version() >= 6:
                check_console(wine, windows_usage, failures)
                check_waits_only_for_a_person(wine, unwatched, failures)
            else:
                print(f"windows test: the console cases left out: they need Wine 6 or later, not {wine.version()}")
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
            if wine.version() >= 6:
                check_gui_parent(wine, gui_launcher, failures)
        except TimeoutError as error:
            failures.append(str(error))
        subprocess.run(["wineserver", "-k"], env=wine.env, check=False)
    for failure in failures:
        print("FAIL", failure)
    print(f"windows test: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
