#!/usr/bin/env python3
"""Not part of the suite (it depends on timing): swaps a subfolder of a walked tree for a link to a folder outside it, in a loop, while gscour-files -r -i
runs; counts the runs in which a file outside the tree was changed.  Usage: racer.py GSCOUR_FILES RUNS"""
import os, shutil, subprocess, sys, tempfile, threading
program, runs = sys.argv[1], int(sys.argv[2])
won = 0
for run in range(runs):
    top = tempfile.mkdtemp(prefix="walk-race-")
    tree, outside = os.path.join(top, "tree"), os.path.join(top, "outside")
    for folder in (os.path.join(tree, "sub"), outside):
        os.makedirs(folder)
        for n in range(300):
            with open(os.path.join(folder, "f%03d.txt" % n), "wb") as f:
                f.write(b"\x82\n")
    stop = threading.Event()
    def swap():
        sub, real = os.path.join(tree, "sub"), os.path.join(tree, "sub.real")
        while not stop.is_set():
            os.rename(sub, real); os.symlink(outside, sub)
            os.unlink(sub); os.rename(real, sub)
    racer = threading.Thread(target=swap); racer.start()
    subprocess.run([program, "-r", "-i", "-j", "4", tree], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stop.set(); racer.join()
    changed = sum(open(os.path.join(outside, n), "rb").read() != b"\x82\n" for n in os.listdir(outside))
    stray = [n for n in os.listdir(outside) if n.startswith(".gscour")]
    if changed or stray:
        won += 1
    shutil.rmtree(top)
print("racer won %d of %d runs" % (won, runs))
