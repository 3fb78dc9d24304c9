#!/usr/bin/env python3
"""Startup of the desktop app against a bare WebKitGTK window, under the
display of the calling environment (bench/run starts Xvfb): time from exec to
the page's load and peak memory (PSS of the UI process and WebKit's web and
network processes), alternating runs, medians."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def descendants(pid):
    children = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open(f'/proc/{entry}/stat') as stat:
                    parent = int(stat.read().rsplit(')', 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except (OSError, ValueError, IndexError):
                pass
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo.extend(children.get(current, []))
    return found


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f'/proc/{pid}/smaps_rollup') as rollup:
                for line in rollup:
                    if line.startswith('Pss:'):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def run_once(program, home):
    env = dict(os.environ, HOME=home)
    env.pop('XDG_DATA_HOME', None)
    start = time.monotonic_ns()
    child = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, text=True)
    line = child.stdout.readline()
    if not line.startswith('loaded '):
        child.kill()
        sys.exit(f'{program} did not report its page load')
    elapsed = (int(line.split()[1]) - start) / 1e9
    peak = 0
    # The page keeps settling after its load: sample for a while.
    for _ in range(40):
        peak = max(peak, pss_kib(descendants(child.pid)))
        time.sleep(0.05)
    child.terminate()
    child.wait(10)
    return elapsed, peak


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else 'build'
    ours = os.path.join(build, 'bench', 'tarnwick-editor-startup')
    bare = os.path.join(build, 'bench', 'bare-webview')
    home = tempfile.mkdtemp(prefix='twe-startup-')
    try:
        run_once(ours, home)  # first start: builds the sample library
        run_once(bare, home)
        times, memory = {ours: [], bare: []}, {ours: [], bare: []}
        for _ in range(7):
            for program in (ours, bare):
                elapsed, peak = run_once(program, home)
                times[program].append(elapsed)
                memory[program].append(peak)
        for name, values, goal, unit in (('startup_time', times, 1.5, 's'),
                                         ('startup_memory', memory, 1.3, 'KiB')):
            a, b = statistics.median(values[ours]), statistics.median(values[bare])
            print(f'bench {name}: ratio {a / b:.2f} (goal <= {goal})')
            print(f'  ours {a:.3f} {unit}, reference {b:.3f} {unit} (medians of 7)')
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == '__main__':
    main()
