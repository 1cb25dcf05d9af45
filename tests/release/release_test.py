#!/usr/bin/env python3
"""Makes the release twice, from clones at two different paths, and uses what it made as its users would.

The two runs must give byte-identical artefacts, the second made in a folder whose name has spaces and glob
characters, and a release that fails must leave dist/ as it was. Then the Debian package passes lintian and
is installed into a scratch root (never into this machine) and filters the sample, and as root it is installed
into a copy of the oldest Debian root and run there; its programs are hardened (readelf shows PIE, RELRO,
immediate binding, a stack protector and, in gscour-files, checked C library calls) without a .comment section;
each static program is statically linked, stripped, hardened as far as its architecture allows (PIE where
STATIC_BUILDS says, RELRO, immediate binding), and filters the sample under qemu-user (the x86-64 one also on the
oldest Debian), and the oldest Linux that each architecture's programs run on, read from their ELF notes, is the one
doc/PACKAGING.md gives; the stack protector and the checked calls of the static programs are seen in the objects of the
release's static build for the first architecture, which a stripped static program no longer shows;
dist/gscour.html is the page of
the Windows archive; GSCOUR.ZIP is unpacked
and BIN\\GSCOUR.COM filters the sample under DOSBox; the Windows archive is unpacked and gscour.exe filters it
under Wine from cmd.exe; the manual in each archive is read and its examples are run (user_documents.py); the
source tarball is unpacked, built with the README's build command and its core tests run.

A release is made from a commit. Uncommitted changes to tracked files are released too, through a commit of
the work tree that git stash create makes without touching the tree or its branches.

Usage: release_test.py SOURCE_DIR VERSION DOSBOX MKFS_FAT
"""
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import zipfile
import importlib.machinery
import importlib.util

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "dos"), os.path.join(HERE, "..", "windows")]
import dos_test  # noqa: E402
import user_documents  # noqa: E402
import windows_test  # noqa: E402

IDENTITY = {"GIT_AUTHOR_NAME": "release test", "GIT_AUTHOR_EMAIL": "release-test@localhost",
            "GIT_COMMITTER_NAME": "release test", "GIT_COMMITTER_EMAIL": "release-test@localhost"}
LSM_FIELDS = ["Title", "Version", "Entered-date", "Description", "Summary", "Keywords", "Author", "Maintained-by",
              "Primary-site", "Platforms", "Copying-policy"]
SKIPPED = 77  # the status that ctest reports as a skipped test
NAME_8_3 = re.compile(r"^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$")


class Failures(list):
    def check(self, condition, message):
        if not condition:
            self.append(message)
        return condition


def run(command, **options):
    return subprocess.run(command, capture_output=True, **options)


def readelf(path, *options):
    return run(["readelf", "-W", *options, path]).stdout.decode()


def calls(path, dynamic):
    """The functions that an object or a program calls from elsewhere, by name."""
    return set(re.findall(r"\sUND\s+([^\s@]+)", readelf(path, "--dyn-syms" if dynamic else "-s")))


def checks_calls(called):
    """Whether some of these calls are the C library's checked ones (_FORTIFY_SOURCE)."""
    return any(name.endswith("_chk") and name != "__stack_chk_fail" for name in called)


def check_linking(path, pie, failures):
    """A program's protections that readelf shows even when stripped: position independence where pie is set,
    relocations read-only once made (RELRO), and, where it has a dynamic section, made at start (BIND_NOW)."""
    name = os.path.basename(path)
    header, segments, dynamic = readelf(path, "-h"), readelf(path, "-l"), readelf(path, "-d")
    kind = re.search(r"^\s*Type:\s+(\S+)", header, re.M)
    failures.check(kind and kind.group(1) == ("DYN" if pie else "EXEC") and (
        not pie or re.search(r"\(FLAGS_1\).*\bPIE\b", dynamic)), f"{path}: {'not ' if pie else ''}PIE")
    failures.check("GNU_RELRO" in segments, f"{name}: no RELRO segment")
    if "no dynamic section" not in dynamic:
        failures.check(re.search(r"\(FLAGS\).*\bBIND_NOW\b", dynamic), f"{name}: no immediate binding")


def linux_floor(path):
    """The oldest Linux a program runs on, from its ELF note, as 3.2.0."""
    found = re.search(r"OS: Linux, ABI: (\d+\.\d+\.\d+)", readelf(path, "-n"))
    return found.group(1) if found else None


def check_static_code(source, release, scratch, failures):
    """What a stripped static program no longer shows, seen in the objects of the release's own static build for
    the first of its architectures: each program's code has a stack protector, and gscour-files's calls into the C
    library that copy into buffers of known sizes are checked (gscour makes none)."""
    build = os.path.join(scratch, "static-build")
    _, triplet, pie = release.STATIC_BUILDS[0]
    release.build_static(source, build, triplet, pie, "", {**os.environ, "LC_ALL": "C"}, [])
    for program in release.PROGRAMS:
        folder = os.path.join(build, "CMakeFiles", f"{program}.dir")
        called = set().union(*(calls(os.path.join(top, name), False) for top, _, names in os.walk(folder)
                               for name in names if name.endswith(".o")))
        failures.check("__stack_chk_fail" in called, f"the static {program}'s code has no stack protector")
        if program == "gscour-files":
            failures.check(checks_calls(called), f"the static {program}'s calls into the C library are not checked")
    shutil.rmtree(build)


def check_floors(floors, document, failures):
    """doc/PACKAGING.md gives each static program's oldest Linux as the programs' notes name it: "3.2.0
    (`x86-64`)"."""
    said = {arch: floor for floor, archs in re.findall(r"\b(\d+\.\d+\.\d+) \(((?:`[^`]+`(?:, )?)+)\)",
                                                         open(document, encoding="utf-8").read())
            for arch in re.findall(r"`([^`]+)`", archs)}
    failures.check({arch: said.get(arch) for arch in floors} == floors,
                   f"the programs run on Linux from {floors}, doc/PACKAGING.md says {said}")


def make_release(source, commit, clone, failures):
    os.makedirs(os.path.dirname(clone))
    run(["git", "clone", "-q", "--no-checkout", source, clone], check=True)
    run(["git", "-C", clone, "checkout", "-q", commit], check=True)
    done = run([os.path.join(clone, "scripts", "release")], stdin=subprocess.DEVNULL)
    if not failures.check(done.returncode == 0, f"scripts/release in {clone} failed with status {done.returncode}:\n"
                          + (done.stdout + done.stderr).decode(errors="replace")[-3000:]):
        return None
    return os.path.join(clone, "dist")


def check_failed_release(clone, failures):
    """A release that fails at CMake leaves every file in dist/ as it was, one that it did not make included."""
    dist = os.path.join(clone, "dist")
    with open(os.path.join(dist, "notes.txt"), "wb") as f:
        f.write(b"not the release's\n")
    before = {name: open(os.path.join(dist, name), "rb").read() for name in os.listdir(dist)}
    done = run([os.path.join(clone, "scripts", "release"), "--bogus-cmake-arg"], stdin=subprocess.DEVNULL)
    after = {name: open(os.path.join(dist, name), "rb").read() for name in os.listdir(dist)}
    failures.check(done.returncode != 0, "scripts/release --bogus-cmake-arg succeeded")
    failures.check(after == before, f"a failed release changed dist/: {sorted(before)} became {sorted(after)}")
    os.remove(os.path.join(dist, "notes.txt"))


def compare(first, second, failures):
    names = sorted(os.listdir(first))
    failures.check(names == sorted(os.listdir(second)), f"the two runs made {names} and {os.listdir(second)}")
    for name in names:
        a, b = os.path.join(first, name), os.path.join(second, name)
        failures.check(os.path.exists(b) and open(a, "rb").read() == open(b, "rb").read(),
                       f"{name} differs between the clones at two paths")
    return names


def is_crlf_text(data):
    """7-bit printable text whose every line ends in CR LF."""
    return data.endswith(b"\r\n") and all(0x20 <= b < 0x7F for b in data.replace(b"\r\n", b""))


def check_sums(dist, names, failures):
    listed = {}
    for line in open(os.path.join(dist, "SHA256SUMS"), encoding="ascii"):
        digest, _, name = line.rstrip("\n").partition("  ")
        listed[name] = digest
    failures.check(sorted(listed) == [n for n in names if n != "SHA256SUMS"], f"SHA256SUMS lists {sorted(listed)}")
    for name, digest in listed.items():
        failures.check(hashlib.sha256(open(os.path.join(dist, name), "rb").read()).hexdigest() == digest,
                       f"SHA256SUMS gives the wrong sum for {name}")


def check_deb(deb, version, sample, expected, scratch, failures):
    done = run(["lintian", "--display-info", "--display-experimental", "--pedantic", deb])
    failures.check(done.returncode == 0 and not done.stdout.strip(),
                   f"lintian --pedantic reports:\n{done.stdout.decode()}")

    # The package's programs, as Debian's own: hardened, and without the section that only names the compiler.
    tree = os.path.join(scratch, "tree")
    run(["dpkg-deb", "-x", deb, tree], check=True)
    for program in ("gscour", "gscour-files"):
        binary = os.path.join(tree, "usr", "bin", program)
        check_linking(binary, True, failures)
        called = calls(binary, True)
        failures.check("__stack_chk_fail" in called, f"the package's {program} has no stack protector")
        if program == "gscour-files":
            failures.check(checks_calls(called), f"the package's {program}'s calls into the C library are not checked")
        failures.check(".comment" not in readelf(binary, "-S"), f"the package's {program} keeps its .comment")

    root = os.path.join(scratch, "root")
    for folder in ("info", "updates"):
        os.makedirs(os.path.join(root, "var", "lib", "dpkg", folder))
    for name in ("status", "available"):
        open(os.path.join(root, "var", "lib", "dpkg", name), "w").close()
    # The scratch root has no libc6 to depend on; it is this machine's that runs the installed program.
    dpkg = ["dpkg", f"--root={root}", f"--log={os.path.join(scratch, 'dpkg.log')}", "--force-depends"]
    if os.geteuid() != 0:
        dpkg.append("--force-not-root")
    env = {**os.environ, "PATH": os.environ["PATH"] + ":/usr/sbin:/sbin"}
    done = run(dpkg + ["-i", deb], env=env)
    if not failures.check(done.returncode == 0, f"dpkg --root -i failed: {done.stderr.decode()}"):
        return
    with open(sample, "rb") as f:
        done = run([os.path.join(root, "usr", "bin", "gscour")], stdin=f)
    failures.check(done.returncode == 0 and done.stdout == expected,
                   f"the installed gscour filtered the sample wrongly (status {done.returncode})")
    page = run(["man", "-l", os.path.join(root, "usr", "share", "man", "man1", "gscour.1.gz")],
               env={**os.environ, "MANPAGER": "cat", "MANWIDTH": "80"}).stdout.decode()
    failures.check(f"GlyphScourer {version}" in page and "/usr/share/gscour/GSCOUR.COM" in page
                   and "/usr/share/gscour/gscour.html" in page,
                   "the installed manual page lacks its version or the DOS program's or the page's place")
    docs = sorted(os.listdir(os.path.join(root, "usr", "share", "doc", "gscour")))
    failures.check(docs == ["changelog.gz", "copyright"], f"/usr/share/doc/gscour holds {docs}")
    done = run(dpkg + ["-r", "gscour"], env=env)
    failures.check(done.returncode == 0 and not os.path.exists(os.path.join(root, "usr", "bin", "gscour")),
                   f"dpkg --root -r did not remove the package: {done.stderr.decode()}")


def copy_root(root, copy):
    """A copy of a Debian root, its device nodes made as nodes (a copy of /dev/zero's contents would never end)."""
    run(["cp", "-a", root, copy], check=True)
    return copy


def check_deb_on_oldest_debian(deb, release, sample, expected, scratch, failures):
    """As root: the package installed with its dependencies checked, into a copy of the oldest Debian root that the
    release links with, and its program run there, on that Debian's C library."""
    root = copy_root(release.oldest_debian_root(run(["dpkg", "--print-architecture"]).stdout.decode().strip()),
                     os.path.join(scratch, "oldest"))
    done = run(["dpkg", f"--root={root}", "-i", deb],
               env={**os.environ, "PATH": os.environ["PATH"] + ":/usr/sbin:/sbin"})
    if failures.check(done.returncode == 0, f"the package does not install on Debian {release.OLDEST_DEBIAN}: "
                      + done.stderr.decode(errors="replace")):
        with open(sample, "rb") as f:
            done = run(["chroot", root, "/usr/bin/gscour"], stdin=f)
        failures.check(done.returncode == 0 and done.stdout == expected,
                       f"gscour on Debian {release.OLDEST_DEBIAN}: status {done.returncode}, "
                       + done.stderr.decode(errors="replace"))
    shutil.rmtree(root)


def check_static(path, architecture, pie, release, sample, expected, scratch, failures):
    """A static program's archive: its files, the program statically linked and stripped, protected as readelf
    shows, and run under qemu-user (x86 ones natively), and the x86-64 one also on the oldest Debian, as root. The
    oldest Linux that its programs run on, from their notes."""
    top = os.path.basename(path)[:-len(".tar.gz")]
    with tarfile.open(path) as archive:
        names = sorted(archive.getnames())
        wanted = sorted([top, f"{top}/LICENSE"] + [f"{top}/{p}" for p in release.PROGRAMS]
                        + [f"{top}/{p}.1" for p in release.PROGRAMS])
        failures.check(names == wanted, f"{top}.tar.gz holds {names}")
        archive.extractall(scratch, **({"filter": "tar"} if hasattr(tarfile, "tar_filter") else {}))
    emulator = {"x86-64": [], "i686": [], "arm64": ["qemu-aarch64"], "armhf": ["qemu-arm"]}[architecture]
    for program in release.PROGRAMS:
        binary = os.path.join(scratch, top, program)
        kind = run(["file", "-b", binary]).stdout.decode()
        failures.check(", stripped" in kind, f"{top}/{program}: {kind.strip()}")
        # Static: no program interpreter to load it, no shared library to need.
        failures.check("INTERP" not in readelf(binary, "-l") and "(NEEDED)" not in readelf(binary, "-d"),
                       f"{top}/{program} is not linked statically")
        check_linking(binary, pie, failures)
        failures.check(".comment" not in readelf(binary, "-S"), f"{top}/{program} keeps its .comment")
    floors = {linux_floor(os.path.join(scratch, top, program)) for program in release.PROGRAMS}
    failures.check(len(floors) == 1 and None not in floors, f"{top}: the programs run from Linux {floors}")
    with open(sample, "rb") as f:
        done = run([*emulator, os.path.join(scratch, top, "gscour")], stdin=f)
    failures.check(done.returncode == 0 and done.stdout == expected,
                   f"{top}/gscour filtered the sample wrongly (status {done.returncode})")
    if architecture == "x86-64" and os.geteuid() == 0:
        root = copy_root(release.oldest_debian_root("amd64"), os.path.join(scratch, "oldest"))
        shutil.copy(os.path.join(scratch, top, "gscour"), os.path.join(root, "gscour"))
        with open(sample, "rb") as f:
            done = run(["chroot", root, "/gscour"], stdin=f)
        failures.check(done.returncode == 0 and done.stdout == expected,
                       f"{top}/gscour on Debian {release.OLDEST_DEBIAN}: status {done.returncode}")
        shutil.rmtree(root)
    return floors.pop()


def check_dos_zip(path, licence, tarball, sample, expected, scratch, dosbox, mkfs_fat, version, failures):
    """Checks GSCOUR.ZIP's names, its LSM file, licence and sources, and runs BIN\\GSCOUR.COM on the sample under
    DOSBox; gives the folder it is unpacked in and its manual."""
    with zipfile.ZipFile(path) as package:
        names = sorted(package.namelist())
        failures.check(names == ["APPINFO/GSCOUR.LSM", "BIN/GSCOUR.COM", "DOC/GSCOUR/GSCOUR.TXT",
                                 "DOC/GSCOUR/LICENSE.TXT", "SOURCE/GSCOUR/SOURCES.ZIP"], f"GSCOUR.ZIP holds {names}")
        for name in names:
            failures.check(all(NAME_8_3.match(part) for part in name.split("/")), f"{name} is not 8.3 upper case")
        lsm = package.read("APPINFO/GSCOUR.LSM")
        failures.check(is_crlf_text(lsm), "GSCOUR.LSM is not 7-bit text with CR LF")
        lines = lsm.decode("ascii", "replace").split("\r\n")
        failures.check(lines[0] == "Begin3" and lines[-2:] == ["End", ""], "GSCOUR.LSM is not Begin3 ... End")
        failures.check(all(len(line) < 80 for line in lines), "GSCOUR.LSM has lines of 80 columns or more")
        # A field's value may go on in lines indented as far as the value.
        fields = {}
        for line in lines[1:-2]:
            if line.startswith(" " * 16) and fields:
                fields[list(fields)[-1]] += " " + line.strip()
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        failures.check(list(fields) == LSM_FIELDS, f"GSCOUR.LSM has the fields {list(fields)}")
        failures.check(all(fields.values()) and fields.get("Version") == version
                       and re.fullmatch(r"\d{4}-\d\d-\d\d", fields.get("Entered-date", "")),
                       f"GSCOUR.LSM has empty or wrong values: {fields}")
        manual = package.read("DOC/GSCOUR/GSCOUR.TXT")
        failures.check(package.read("DOC/GSCOUR/LICENSE.TXT") == licence, "LICENSE.TXT is not LICENSE with CR LF")
        with zipfile.ZipFile(io.BytesIO(package.read("SOURCE/GSCOUR/SOURCES.ZIP"))) as sources:
            failures.check({n: sources.read(n) for n in sources.namelist()} == tarball,
                           "SOURCES.ZIP does not hold the files of the source tarball")
        folder = os.path.join(scratch, "dos")
        package.extractall(folder)
    shutil.copy(sample, os.path.join(folder, "SAMPLE.TXT"))
    with open(os.path.join(folder, "CASES.BAT"), "w", newline="") as f:
        f.write("@ECHO OFF\r\nBIN\\GSCOUR.COM <SAMPLE.TXT >OUT.TXT\r\n"
                "IF NOT ERRORLEVEL 1 ECHO ok.>>RC.TXT\r\nIF ERRORLEVEL 1 ECHO failed.>>RC.TXT\r\n")
    dos_test.run_dosbox(folder, dosbox, mkfs_fat)
    status = open(os.path.join(folder, "RC.TXT"), "rb").read() if os.path.exists(os.path.join(folder, "RC.TXT")) else b""
    out = open(os.path.join(folder, "OUT.TXT"), "rb").read() if os.path.exists(os.path.join(folder, "OUT.TXT")) else b""
    failures.check(status.startswith(b"ok.") and out == expected,
                   f"BIN\\GSCOUR.COM under DOSBox: status {status!r}, {len(out)} bytes out")
    return folder, manual


def check_windows_zip(path, licence, sample, expected, scratch, failures):
    """Checks the Windows archive's names and licence, and runs gscour.exe on the sample from cmd.exe under Wine;
    gives the folder it is unpacked in, its manual and the Wine that ran it, booted."""
    with zipfile.ZipFile(path) as archive:
        names = sorted(archive.namelist())
        failures.check(names == ["LICENSE.TXT", "README.TXT", "gscour-files.exe", "gscour.exe", "gscour.html"],
                       f"the Windows archive holds {names}")
        page = open(os.path.join(os.path.dirname(path), "gscour.html"), "rb").read()
        failures.check(archive.read("gscour.html") == page, "the Windows archive's gscour.html is not dist/gscour.html")
        failures.check(archive.read("LICENSE.TXT") == licence, "LICENSE.TXT is not LICENSE with CR LF")
        manual = archive.read("README.TXT")
        folder = os.path.join(scratch, "windows")
        archive.extractall(folder)
    for program in ("gscour.exe", "gscour-files.exe"):
        sections = run(["x86_64-w64-mingw32-objdump", "-h", os.path.join(folder, program)]).stdout.decode()
        failures.check(".debug" not in sections, f"{program} has debugging sections")
    shutil.copy(sample, os.path.join(folder, "sample.txt"))
    wine = windows_test.Wine(os.path.join(folder, "gscour.exe"), folder)
    subprocess.run(["timeout", "120", "wineboot", "--init"], env=wine.env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    try:
        done = wine.run_cmd("gscour <sample.txt >sample.asc")
        out = open(os.path.join(folder, "sample.asc"), "rb").read() if os.path.exists(
            os.path.join(folder, "sample.asc")) else b""
        failures.check(done.returncode == 0 and out == expected,
                       f"gscour.exe under Wine: status {done.returncode}, {len(out)} bytes out")
    except TimeoutError as error:
        failures.append(str(error))
    return folder, manual, wine


def check_manuals(dos_folder, dos_manual, windows_folder, windows_manual, wine, scratch, dosbox, mkfs_fat,
                  version, failures):
    """Reads GSCOUR.TXT as DOS shows it and README.TXT as Windows does, and runs the examples of each."""
    com, exe = os.path.join(dos_folder, "BIN", "GSCOUR.COM"), os.path.join(windows_folder, "gscour.exe")
    for name, data, encoding, screens, examples, batch, glyphs, programs in [
            ("GSCOUR.TXT", dos_manual, "cp437", user_documents.DOS_SCREENS, user_documents.DOS_EXAMPLES,
             user_documents.DOS_BATCH, True, {"dosbox": [(com, "GSCOUR.COM")], "cmd": [(exe, "GSCOUR.EXE")]}),
            ("README.TXT", windows_manual, "ascii", None, user_documents.WINDOWS_EXAMPLES,
             user_documents.WINDOWS_BATCH, False,
             {"cmd": [(exe, "gscour.exe"), (os.path.join(windows_folder, "gscour-files.exe"), "gscour-files.exe")]})]:
        text = user_documents.check_text(name, data, encoding, screens, failures)
        failures.check(f"GlyphScourer {version}" in text or f"GSCOUR {version}" in text,
                       f"{name} does not give the version {version}")
        user_documents.check_byte_table(name, text, glyphs, failures)
        user_documents.check_examples_shown(name, text, examples, batch, failures)
        user_documents.run_examples(name, examples, batch, os.path.join(scratch, "examples"), programs, wine,
                                    dosbox, mkfs_fat, failures)


def check_tarball(path, version, expected, scratch, failures):
    prefix = f"gscour-{version}/"
    with tarfile.open(path) as tarball:
        members = tarball.getmembers()
        failures.check(all(m.name.startswith(prefix) or m.name + "/" == prefix for m in members)
                       and not any(re.match(r"[^/]+/(build[^/]*|dist|\.git)/", m.name) for m in members),
                       "the source tarball holds files outside gscour-VERSION/ or build output")
        files = {m.name: tarball.extractfile(m).read() for m in members if m.isfile()}
        # Python 3.12 and later ask for a filter; the tarball is the release's own, so every member is kept.
        tarball.extractall(scratch, **({"filter": "tar"} if hasattr(tarfile, "tar_filter") else {}))
    tree = os.path.join(scratch, prefix)
    done = subprocess.run(["scripts/release"], cwd=tree, stdin=subprocess.DEVNULL, capture_output=True)
    failures.check(done.returncode != 0 and done.stderr.decode().count("\n") == 1 and b"git clone" in done.stderr,
                   f"scripts/release in the unpacked tarball: status {done.returncode}, {done.stderr!r}")
    # The README's build command as a user runs it after unpacking, then the core tests of that build: the rest
    # runs in the clone that runs this test, from the same files.
    done = subprocess.run(["scripts/build"], cwd=tree, stdin=subprocess.DEVNULL, capture_output=True)
    if failures.check(done.returncode == 0, f"scripts/build in the unpacked tarball: status {done.returncode}\n"
                      + done.stderr.decode(errors="replace")[-2000:]):
        with open(os.path.join(tree, "examples", "sample.txt"), "rb") as f:
            done = subprocess.run([os.path.join(tree, "build", "gscour")], stdin=f, capture_output=True)
        failures.check(done.returncode == 0 and done.stdout == expected,
                       "the tarball's build/gscour filtered the sample wrongly")
    done = subprocess.run(["ctest", "--output-on-failure", "--no-tests=error", "-L", "core"],
                          cwd=os.path.join(tree, "build"), stdin=subprocess.DEVNULL, capture_output=True)
    failures.check(done.returncode == 0, f"the tests of the unpacked tarball's build: status {done.returncode}\n"
                   + (done.stdout + done.stderr).decode(errors="replace")[-3000:])
    return files


def main():
    source, version, dosbox, mkfs_fat = sys.argv[1:5]
    sample = os.path.join(source, "examples", "sample.txt")
    expected = dos_test.expected.expected_output(open(sample, "rb").read())
    failures = Failures()
    loader = importlib.machinery.SourceFileLoader("release", os.path.join(source, "scripts", "release"))
    release = importlib.util.module_from_spec(importlib.util.spec_from_loader("release", loader))
    loader.exec_module(release)
    oldest = release.oldest_debian_path(run(["dpkg", "--print-architecture"]).stdout.decode().strip())
    if os.geteuid() != 0 and not os.path.exists(oldest):
        print(f"release test: skipped: only root can make the Debian {release.OLDEST_DEBIAN} root {oldest} once")
        return SKIPPED
    stash = run(["git", "-C", source, "stash", "create"], env={**os.environ, **IDENTITY}, check=True)
    commit = stash.stdout.decode().strip() or run(["git", "-C", source, "rev-parse", "HEAD"],
                                                  check=True).stdout.decode().strip()
    with tempfile.TemporaryDirectory(prefix="gscour-release-") as scratch:
        first = make_release(source, commit, os.path.join(scratch, "a", "gscour"), failures)
        # dpkg-buildflags maps no folder whose name has spaces or glob characters: the release must do it itself.
        second = make_release(source, commit, os.path.join(scratch, "second clone [*?]", "of glyphscourer"),
                              failures)
        if first and second:
            names = compare(first, second, failures)
            architecture = run(["dpkg", "--print-architecture"]).stdout.decode().strip()
            statics = [f"gscour-{version}-linux-{arch}.tar.gz" for arch, _, _ in release.STATIC_BUILDS]
            expected_names = sorted(["GSCOUR.ZIP", "SHA256SUMS", f"gscour-{version}-win64.zip", "gscour.html",
                                     f"gscour-{version}.tar.gz", f"gscour_{version}_{architecture}.deb", *statics])
            failures.check(names == expected_names, f"dist/ holds {names}, not {expected_names}")
            check_sums(first, names, failures)
            licence = open(os.path.join(source, "LICENSE"), "rb").read().replace(b"\n", b"\r\n")
            debs = [n for n in names if n.endswith(".deb")]
            for deb in debs:
                os.makedirs(os.path.join(scratch, "deb"))
                check_deb(os.path.join(first, deb), version, sample, expected, os.path.join(scratch, "deb"), failures)
                if os.geteuid() == 0:
                    check_deb_on_oldest_debian(os.path.join(first, deb), release, sample, expected,
                                               os.path.join(scratch, "deb"), failures)
            floors = {arch: check_static(os.path.join(first, f"gscour-{version}-linux-{arch}.tar.gz"), arch, pie,
                                         release, sample, expected, os.path.join(scratch, "static"), failures)
                      for arch, _, pie in release.STATIC_BUILDS}
            print(f"release test: the static programs run on Linux from {floors}")
            check_floors(floors, os.path.join(source, "doc", "PACKAGING.md"), failures)
            check_static_code(source, release, scratch, failures)
            tarball = check_tarball(os.path.join(first, f"gscour-{version}.tar.gz"), version, expected,
                                    os.path.join(scratch, "tarball"), failures)
            dos = check_dos_zip(os.path.join(first, "GSCOUR.ZIP"), licence, tarball, sample, expected, scratch,
                                dosbox, mkfs_fat, version, failures)
            *windows, wine = check_windows_zip(os.path.join(first, f"gscour-{version}-win64.zip"), licence, sample,
                                               expected, scratch, failures)
            check_manuals(*dos, *windows, wine, scratch, dosbox, mkfs_fat, version, failures)
            subprocess.run(["wineserver", "-k"], env=wine.env)
        if first:
            check_failed_release(os.path.dirname(first), failures)
    for failure in failures:
        print("FAIL", failure)
    print(f"release test: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
