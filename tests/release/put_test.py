#!/usr/bin/env python3
"""The last step of scripts/release alone: putting the artefacts it made into dist/, on a scratch dist/.

A release put whole leaves the new artefacts in dist/ and every other file there as it was, with SHA256SUMS the
last to change. Then each copy, link and rename of that step is made to fail in turn: every time, dist/ must hold
exactly the bytes it held before, and nothing more. Where the first step of undoing it fails too, every old file
must still be in dist/, under some name.

Usage: put_test.py RELEASE_SCRIPT
"""
import importlib.machinery
import importlib.util
import os
import shutil
import sys
import tempfile

# dist/ before the release: two artefacts of the last one, its sums, and a file of the user's.
OLD = {"GSCOUR.ZIP": b"old zip\n", "SHA256SUMS": b"old sums\n", "gscour.html": b"old page\n",
       "notes.txt": b"not the release's\n"}
# What the release made: those three again, and one that dist/ did not have.
MADE = {"GSCOUR.ZIP": b"new zip\n", "SHA256SUMS": b"new sums\n", "gscour.html": b"new page\n",
        "gscour-9.9.tar.gz": b"new tarball\n"}
PUT = {**MADE, "notes.txt": b"not the release's\n"}
# The steps that can fail part-way through; both rename calls, whichever the script uses.
STEPS = [(os, "replace"), (os, "rename"), (os, "link"), (shutil, "copyfile")]


class Failures:
    """Tells each failed check as it is found, and counts them."""

    def __init__(self):
        self.count = 0

    def check(self, condition, message):
        if not condition:
            self.count += 1
            print("FAIL", message)


class Planted:
    """Counts the calls of STEPS, making those numbered in failing (from 1) raise as a full disk would; records
    where each rename put its file."""

    def __init__(self, failing=()):
        self.failing, self.calls, self.renamed = failing, 0, []
        self.originals = [(module, name, getattr(module, name)) for module, name in STEPS]

    def __enter__(self):
        for module, name, original in self.originals:
            setattr(module, name, self.wrap(name, original))
        return self

    def __exit__(self, *_):
        for module, name, original in self.originals:
            setattr(module, name, original)

    def wrap(self, name, original):
        def step(*args, **options):
            self.calls += 1
            if self.calls in self.failing:
                raise OSError(28, "No space left on device")
            if name in ("replace", "rename"):
                self.renamed.append(os.path.basename(args[1]))
            return original(*args, **options)
        return step


def load(script):
    loader = importlib.machinery.SourceFileLoader("release", script)
    release = importlib.util.module_from_spec(importlib.util.spec_from_loader("release", loader))
    loader.exec_module(release)
    return release


def scratch_release(release, scratch):
    """A made folder holding MADE and a dist/ holding OLD, which the release puts into."""
    made, release.DIST = os.path.join(scratch, "made"), os.path.join(scratch, "dist")
    for folder, files in ((made, MADE), (release.DIST, OLD)):
        os.makedirs(folder)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
    return made


def contents(folder):
    return {name: open(os.path.join(folder, name), "rb").read() for name in os.listdir(folder)}


def check_put_whole(release, failures):
    """A put that nothing stops: the new artefacts in, the user's file kept, SHA256SUMS renamed last. Returns how
    many steps it took."""
    with tempfile.TemporaryDirectory(prefix="gscour-put-") as scratch:
        made = scratch_release(release, scratch)
        with Planted() as planted:
            names = release.replace_artefacts(made)
        failures.check(sorted(names) == sorted(MADE), f"the put names {names}")
        failures.check(contents(release.DIST) == PUT, f"dist/ holds {contents(release.DIST)}, not {PUT}")
        failures.check(planted.renamed[-1:] == ["SHA256SUMS"],
                       f"the renames into dist/ put {planted.renamed}, SHA256SUMS not last")
        return planted.calls


def failed_put(release, failing, failures):
    """What dist/ holds after a put whose steps numbered in failing fail."""
    with tempfile.TemporaryDirectory(prefix="gscour-put-") as scratch:
        made = scratch_release(release, scratch)
        with Planted(failing):
            try:
                release.replace_artefacts(made)
                failures.check(False, f"the put succeeded with its steps {failing} failing")
            except SystemExit as stop:
                failures.check(str(stop.code).startswith("release: "),
                               f"steps {failing} failing stop the put with {stop.code!r}")
        return contents(release.DIST)


def main():
    release = load(sys.argv[1])
    failures = Failures()
    steps = check_put_whole(release, failures)
    failures.check(steps > len(MADE), f"the put took only {steps} copies, links and renames")
    for failing in range(1, steps + 1):
        after = failed_put(release, {failing}, failures)
        failures.check(after == OLD, f"step {failing} failing left dist/ holding {after}, not {OLD}")
        # The step after the one that failed is the first of undoing it, if there is one.
        after = failed_put(release, {failing, failing + 1}, failures)
        lost = [name for name, data in OLD.items() if data not in after.values()]
        failures.check(not lost, f"steps {failing} and {failing + 1} failing lost the old {lost}: dist/ holds {after}")
    print(f"put test: {steps} steps failed in turn, {failures.count} failures")
    return 1 if failures.count else 0


if __name__ == "__main__":
    sys.exit(main())
