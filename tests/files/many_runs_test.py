#!/usr/bin/env python3
"""gscour-files as many runs over one tree at once, each taking its part with --part=K/4, as a batch scheduler or
GNU parallel starts them: one case of this file per ctest test.

  slurm     a job array of 4 tasks on a one-node Slurm cluster of this machine that the case starts (munged,
            slurmctld and slurmd, with their own key, spool, state and log folders under a temporary folder and
            their own ports) and stops again
  parallel  GNU parallel running the 4 parts at once

Each case runs the recipe of gscour-files(1) and the README, word for word but for -v, on a tree of 3,000 files,
first with -r -o, all runs into one output folder, then with -r -i as shown: every file is named by exactly one
run's -v, holds the bytes written out here by hand, and nothing else is left. Without its tools, or for slurm when
not run as root (slurmd starts each job as its user) or without a cgroup file system at /sys/fs/cgroup (which
slurmd needs), a case ends with status 77, which ctest shows as skipped. The
manual test holds the documents to these recipes.

Usage: many_runs_test.py GSCOUR_FILES CASE
"""
import ctypes
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

PROGRAM = os.path.abspath(sys.argv[1])
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SKIPPED = 77
PARTS = 4

# The recipes, as the documents show them; the last, over ssh, is not tried here.
SLURM_RECIPE = """sbatch --array=1-4 --wait \\
    --wrap 'gscour-files -r -i --part=$SLURM_ARRAY_TASK_ID/4 archive'"""
PARALLEL_RECIPE = "parallel -j4 gscour-files -r -i --part={}/4 archive ::: 1 2 3 4"
SSH_RECIPE = """parallel --sshlogin node1,node2,node3,node4 -j1 \\
    gscour-files -r -i --part={}/4 /shared/archive ::: 1 2 3 4"""

# What the files hold, each row's text and what gscour-files makes of it; each file adds its own number after.
TEXTS = [
    (b"Caf\x82\tcr\x8ame ", b"Cafe        creme "),
    (b"\x91on \x92 ", b"aeon AE "),
    (b"Dear \x9a\xa4o ", b"Dear Uno "),
    (b"\xc9\xcd\xbb\xba\xc8\xbc ", b"       "),
    (b"\x84\x94\x81\x1a ", b"aou  "),
]
FOLDERS, FILES_EACH = 30, 100  # Box00/ to Box29/, each with files in Inner/ too


def fail(message):
    print(message)
    sys.exit(1)


def skip(why):
    print(f"skipped: {why}")
    sys.exit(SKIPPED)


def make_tree(root):
    """The tree below root: each file's path below it, its bytes and the bytes it must become."""
    files = {}
    for box in range(FOLDERS):
        for number in range(FILES_EACH):
            inner = "Inner/" if number % 3 == 0 else ""
            name = f"Box{box:02}/{inner}" + ("caf\u00e9 %d.txt" if number % 7 == 0 else "F%04d.TXT") % number
            text, converted = TEXTS[(box + number) % len(TEXTS)]
            tail = b"%d\r\n" % (box * FILES_EACH + number)
            files[name] = (text + tail, converted + tail)
    for name, (data, _) in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    return files


def check_runs(named, told, files, shown, what):
    """Holds the runs' -v lists to every file named once, shown below the operand as shown, and their standard error
    to one summary for each run, which together count every file converted."""
    summaries = [re.fullmatch(rb"gscour-files: (\d+) converted, 0 already plain, 0 skipped, 0 failed; .*", line)
                 for line in told.splitlines()]
    if len(summaries) != PARTS or None in summaries or sum(int(m.group(1)) for m in summaries) != len(files):
        fail(f"{what}: standard error said {told[:500]!r}")
    counts = {}
    for line in named.splitlines():
        counts[line] = counts.get(line, 0) + 1
    wanted = {(shown + "/" + name).encode() for name in files}
    twice = sorted(line for line, count in counts.items() if count > 1)
    if twice:
        fail(f"{what}: {len(twice)} files converted by more than one run, {twice[0]!r} {counts[twice[0]]} times")
    if set(counts) != wanted:
        fail(f"{what}: not converted {sorted(wanted - set(counts))[:3]!r}, "
             f"strangers {sorted(set(counts) - wanted)[:3]!r}")


def check_tree(root, files, converted, what):
    """Holds the tree below root to exactly the files, each with its bytes converted or not."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    if found != set(files):
        fail(f"{what}: missing {sorted(set(files) - found)[:3]!r}, left over {sorted(found - set(files))[:3]!r}")
    for name, (data, new) in files.items():
        with open(os.path.join(root, name), "rb") as f:
            got = f.read()
        if got != (new if converted else data):
            fail(f"{what}: {name} holds {got!r}")


def convert_tree(folder, recipe, run_recipe):
    """Converts a fresh tree, archive/ in folder, by the recipe with -r -o clean and then as it is, with -r -i, each
    through run_recipe(folder, command), which returns the runs' standard output and their standard error."""
    files = make_tree(os.path.join(folder, "archive"))
    verbose = recipe.replace("gscour-files ", "gscour-files -v ")
    named, told = run_recipe(folder, verbose.replace("-r -i", "-r -o clean"))
    check_runs(named, told, files, "archive", "-r -o")
    check_tree(os.path.join(folder, "clean", "archive"), files, True, "-r -o, the output")
    check_tree(os.path.join(folder, "archive"), files, False, "-r -o, the input")
    named, told = run_recipe(folder, verbose)
    check_runs(named, told, files, "archive", "-r -i")
    check_tree(os.path.join(folder, "archive"), files, True, "-r -i")
    left = sorted(set(os.listdir(folder)) - {"archive", "clean"})
    if left:
        fail(f"the runs left {left!r}")
    return len(files)


def with_program():
    """The environment, with the gscour-files under test found first on the PATH, as the recipes name it."""
    return {**os.environ, "PATH": os.path.dirname(PROGRAM) + os.pathsep + os.environ["PATH"]}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def die_with_parent():
    """In a daemon started by this test: stopped by the system should the test itself be killed."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class SlurmCluster:
    """A one-node Slurm cluster of this machine, all of its own under folder: munged with its own key and socket,
    slurmctld and slurmd on ports of their own, tracking processes by their parents (proctrack/linuxproc), so that
    no cgroup is needed."""

    def __init__(self, folder):
        self.folder = folder
        self.daemons = []
        self.host = socket.gethostname().split(".")[0]
        self.environment = {**with_program(), "SLURM_CONF": os.path.join(folder, "slurm.conf")}

    def path(self, *names):
        return os.path.join(self.folder, *names)

    def write_files(self):
        for name in ["state", "spool", "log", "munge"]:
            os.makedirs(self.path(name), mode=0o700)
        with open(self.path("munge", "key"), "wb") as f:
            f.write(os.urandom(1024))
        os.chmod(self.path("munge", "key"), 0o400)
        settings = {
            "ClusterName": "gscour",
            "SlurmctldHost": f"{self.host}(127.0.0.1)",
            "SlurmctldPort": free_port(),
            "SlurmdPort": free_port(),
            "SlurmUser": "root",
            "SlurmdUser": "root",
            "AuthType": "auth/munge",
            "CredType": "cred/munge",
            "AuthInfo": "socket=" + self.path("munge", "socket"),
            "StateSaveLocation": self.path("state"),
            "SlurmdSpoolDir": self.path("spool"),
            "SlurmctldPidFile": self.path("slurmctld.pid"),
            "SlurmdPidFile": self.path("slurmd.pid"),
            "SlurmctldLogFile": self.path("log", "slurmctld.log"),
            "SlurmdLogFile": self.path("log", "slurmd.log"),
            "ProctrackType": "proctrack/linuxproc",
            "TaskPlugin": "task/none",
            "JobAcctGatherType": "jobacct_gather/none",
            "AccountingStorageType": "accounting_storage/none",
            "SchedulerType": "sched/builtin",
            "SelectType": "select/cons_tres",
            "SelectTypeParameters": "CR_Core",
            "MpiDefault": "none",
            "ReturnToService": 2,
            # The node has the processors named here, whatever the machine has, so that 4 tasks run at once.
            "SlurmdParameters": "config_overrides",
        }
        with open(self.path("slurm.conf"), "w") as f:
            f.writelines(f"{key}={value}\n" for key, value in settings.items())
            f.write(f"NodeName={self.host} NodeAddr=127.0.0.1 CPUs={PARTS} State=UNKNOWN\n")
            f.write(f"PartitionName=all Nodes={self.host} Default=YES MaxTime=INFINITE State=UP\n")

    def start(self, name, command):
        log = open(self.path("log", name + ".out"), "wb")
        self.daemons.append((name, subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, env=self.environment,
                                                    preexec_fn=die_with_parent)))
        log.close()

    def logs(self):
        told = ""
        for name in sorted(os.listdir(self.path("log"))):
            with open(self.path("log", name), errors="replace") as f:
                told += f"--- {name}\n" + "".join(f.readlines()[-15:])
        return told

    def wait_until_idle(self, seconds):
        """Waits until the node takes jobs; fails, with the daemons' logs, when a daemon ends or time runs out."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for name, process in self.daemons:
                if process.poll() is not None:
                    fail(f"slurm: {name} ended with status {process.returncode}\n{self.logs()}")
            state = subprocess.run(["sinfo", "-h", "-N", "-o", "%T"], capture_output=True, env=self.environment)
            if state.returncode == 0 and state.stdout.strip() == b"idle":
                return
            time.sleep(0.2)
        fail(f"slurm: the node was not idle after {seconds} s\n{self.logs()}")

    def __enter__(self):
        self.write_files()
        munge = self.path("munge")
        self.start("munged", ["munged", "--foreground", "--force", "--socket=" + os.path.join(munge, "socket"),
                              "--key-file=" + os.path.join(munge, "key"), "--pid-file=" + os.path.join(munge, "pid"),
                              "--seed-file=" + os.path.join(munge, "seed"),
                              "--log-file=" + self.path("log", "munged.log")])
        for _ in range(100):
            if os.path.exists(os.path.join(munge, "socket")):
                break
            time.sleep(0.1)
        self.start("slurmctld", ["slurmctld", "-D", "-i"])
        self.start("slurmd", ["slurmd", "-D"])
        self.wait_until_idle(60)
        return self

    def __exit__(self, *_):
        """Stops the daemons, the last started first; one that does not end on SIGTERM within 30 s is killed, and
        fails the test."""
        stubborn = []
        for name, process in reversed(self.daemons):
            process.terminate()
            try:
                process.wait(30)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
                stubborn.append(name)
        if stubborn:
            fail(f"slurm: {', '.join(stubborn)} did not stop on SIGTERM")

    def run_recipe(self, folder, recipe):
        """Runs the recipe, which submits a job array of PARTS tasks and waits for it, in folder; returns what the
        tasks wrote, each into slurm-JOB_TASK.out there, which is then removed: the names of the tree, and the
        lines of gscour-files as its standard error."""
        done = subprocess.run(["bash", "-c", recipe], cwd=folder, env=self.environment, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=600)
        outputs = sorted(name for name in os.listdir(folder) if name.startswith("slurm-"))
        lines = []
        for name in outputs:
            with open(os.path.join(folder, name), "rb") as f:
                lines += f.read().splitlines(keepends=True)
            os.remove(os.path.join(folder, name))
        told = b"".join(line for line in lines if line.startswith(b"gscour-files: "))
        if done.returncode != 0 or len(outputs) != PARTS:
            fail(f"slurm: status {done.returncode}, {len(outputs)} outputs of tasks, {done.stderr!r}, the tasks said "
                 f"{told[:500]!r}\n{self.logs()}")
        return b"".join(line for line in lines if not line.startswith(b"gscour-files: ")), told


def need_tools(tools):
    """Skips the case unless every tool is installed (the daemons in sbin, which a user's PATH may lack), naming the
    Debian packages of those missing from scripts/debian-packages.tsv."""
    search = os.environ.get("PATH", "") + os.pathsep + "/usr/sbin" + os.pathsep + "/sbin"
    missing = [tool for tool in tools if shutil.which(tool, path=search) is None]
    if not missing:
        os.environ["PATH"] = search
        return
    with open(os.path.join(ROOT, "scripts", "debian-packages.tsv")) as f:
        package_of = dict(line.rstrip("\n").split("\t") for line in f if not line.startswith("#"))
    packages = sorted({package_of[tool] for tool in missing})
    skip(f"{', '.join(missing)} not installed (Debian {', '.join(packages)}; scripts/test installs them as root)")


def case_slurm():
    need_tools(["munged", "slurmctld", "slurmd", "sbatch", "sinfo"])
    if os.geteuid() != 0:
        skip("slurmd starts each job as its user, which only root may do")
    # Debian's slurmd (22.05) starts its cgroup plugin whatever ProctrackType says, and fails where no cgroup file
    # system is mounted, as in a chroot.
    if not os.path.ismount("/sys/fs/cgroup"):
        skip("slurmd needs a cgroup file system at /sys/fs/cgroup, and none is mounted here")
    with tempfile.TemporaryDirectory(prefix="gscour-slurm-") as scratch:
        start = time.monotonic()
        with SlurmCluster(os.path.join(scratch, "cluster")) as cluster:
            ready = time.monotonic()
            work = os.path.join(scratch, "work")
            os.mkdir(work)
            count = convert_tree(work, SLURM_RECIPE, cluster.run_recipe)
            converted = time.monotonic()
        print(f"slurm: cluster up in {ready - start:.1f} s, two job arrays of {PARTS} tasks over {count} files in "
              f"{converted - ready:.1f} s, daemons stopped in {time.monotonic() - converted:.1f} s")


def case_parallel():
    need_tools(["parallel"])

    def run_recipe(folder, recipe):
        done = subprocess.run(["bash", "-c", recipe], cwd=folder, env=with_program(), capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=600)
        if done.returncode != 0:
            fail(f"parallel: status {done.returncode}: {done.stderr[:500]!r}")
        return done.stdout, done.stderr

    with tempfile.TemporaryDirectory(prefix="gscour-parallel-") as folder:
        count = convert_tree(folder, PARALLEL_RECIPE, run_recipe)
    print(f"parallel: {PARTS} parts at once over {count} files, with -r -o and with -r -i")


CASES = {"slurm": case_slurm, "parallel": case_parallel}

if __name__ == "__main__":
    CASES[sys.argv[2]]()
