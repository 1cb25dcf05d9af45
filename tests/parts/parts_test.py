#!/usr/bin/env python3
"""Configures the project with tools hidden, as on a machine that lacks them, and reads what the configure says of
its optional parts (GSCOUR.COM, the page, gscour.exe): AUTO, the default, builds what it can and ends with one
line naming what it built and what it left out, and why; ON stops the configure naming the missing tool's Debian
package; any other value stops it too.

A tool is hidden by a PATH of links to every program of this one's but the hidden ones, and CMake's own search of
the system's folders turned off. The compiler is g++, whatever the build's: clang++ is among the tools hidden.

Usage: parts_test.py SOURCE_DIR
"""
import os
import platform
import shutil
import subprocess
import sys
import tempfile

CLANG = ["clang++", "wasm-ld"]
MINGW = ["x86_64-w64-mingw32-g++"]
OBJCOPY = ["objcopy", "x86_64-linux-gnu-objcopy", "i686-linux-gnu-objcopy"]
PAGE_NEEDS = "clang++ and wasm-ld are needed (Debian packages clang, lld)"
WINDOWS_NEEDS = "x86_64-w64-mingw32-g++ is needed (Debian package g++-mingw-w64-x86-64)"
# (what it shows, the tools hidden, the options, whether the configure succeeds, the words it must say)
CASES = [
    ("AUTO with nothing there", CLANG + MINGW, ["-DGSCOUR_DOS=OFF"], True,
     "-- Optional parts built: none; left out: GSCOUR.COM (GSCOUR_DOS is OFF), gscour.html (" + PAGE_NEEDS
     + "), gscour.exe and gscour-files.exe (" + WINDOWS_NEEDS + ")\n"),
    ("the page ON without clang", CLANG, ["-DGSCOUR_DOS=OFF", "-DGSCOUR_PAGE=ON", "-DGSCOUR_WINDOWS=OFF"], False,
     "GSCOUR_PAGE is ON, and gscour.html cannot be built: " + PAGE_NEEDS),
    ("gscour.exe ON without MinGW-w64", MINGW, ["-DGSCOUR_DOS=OFF", "-DGSCOUR_PAGE=OFF", "-DGSCOUR_WINDOWS=ON"],
     False, "GSCOUR_WINDOWS is ON, and gscour.exe and gscour-files.exe cannot be built: " + WINDOWS_NEEDS),
    ("GSCOUR.COM ON without objcopy", OBJCOPY, ["-DGSCOUR_DOS=ON", "-DGSCOUR_PAGE=OFF", "-DGSCOUR_WINDOWS=OFF"],
     False, "GSCOUR_DOS is ON, and GSCOUR.COM cannot be built: objcopy is needed (Debian package binutils)"),
    ("a value of its own", [], ["-DGSCOUR_DOS=OFF", "-DGSCOUR_PAGE=maybe", "-DGSCOUR_WINDOWS=OFF"], False,
     "GSCOUR_PAGE is ON, OFF or AUTO, not maybe"),
]


def path_without(folder, hidden):
    """A folder of links to every program on PATH but those named hidden."""
    os.makedirs(folder)
    for directory in os.environ["PATH"].split(os.pathsep):
        if not os.path.isdir(directory):
            continue
        for name in os.listdir(directory):
            link = os.path.join(folder, name)
            if name not in hidden and not os.path.lexists(link):
                os.symlink(os.path.join(directory, name), link)
    return folder


def main():
    source = sys.argv[1]
    compiler = shutil.which("g++")
    if compiler is None:
        print("parts test: skipped: g++ is needed (Debian package g++)")
        return 77
    failures = []
    with tempfile.TemporaryDirectory(prefix="gscour-parts-") as scratch:
        for number, (title, hidden, options, succeeds, said) in enumerate(CASES):
            if hidden is OBJCOPY and platform.machine() not in ("x86_64", "i686"):
                print(f"{title}: left out: only a compiler for x86 builds GSCOUR.COM")
                continue
            bin_folder = path_without(os.path.join(scratch, f"bin{number}"), hidden)
            # The compiler is named through the folder, so that CMake looks for its binary tools there.
            done = subprocess.run(
                ["cmake", "-S", source, "-B", os.path.join(scratch, f"build{number}"), "-DBUILD_TESTING=OFF",
                 "-DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF",
                 f"-DCMAKE_CXX_COMPILER={os.path.join(bin_folder, 'g++')}", *options],
                env={**os.environ, "PATH": bin_folder, "LC_ALL": "C"}, capture_output=True, text=True)
            told = done.stdout + done.stderr
            # CMake wraps an error's words onto indented lines.
            flowing = " ".join(told.split())
            if (done.returncode == 0) != succeeds or " ".join(said.split()) not in flowing:
                failures.append(f"{title}: status {done.returncode}, not saying {said!r}:\n{told[-2000:]}")
            if succeeds and said not in told:
                failures.append(f"{title}: the line is not one line: {said!r}")
    print("".join(f"FAIL {failure}\n" for failure in failures) + f"parts test: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
