#!/usr/bin/env python3
"""Whole-process download: `fundscorer-cli download` against download_pipeline.py.

Starts the fixture server (a 20,000-fund market on a fixed data day) in a
scratch home, then runs the command-line download and the Python pipeline
against it one after the other, PAIRS times, alternating which goes first, and
prints both medians and the median of the per-pair ratios (command line ÷
Python). Wall time of the whole process: start-up, fetch, parse, rating, both
tables, the company table and the archive.

Usage: download_process_bench.py [--build DIR] [--pairs N] [--funds N] [--python PATH]
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))


def wait_for(url, deadline):
    while time.monotonic() < deadline:
        try:
            with urllib.request.urlopen(url, timeout=2) as answer:
                answer.read()
                return True
        except OSError:
            time.sleep(0.1)
    return False


def list_address(settings):
    with open(settings, encoding="gbk") as lines:
        for line in lines:
            if line.startswith("基金列表="):
                return line.split("=", 1)[1].strip()
    raise SystemExit("the fixture server wrote no 基金列表 address")


def timed(command, env):
    start = time.perf_counter()
    finished = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    elapsed = time.perf_counter() - start
    if finished.returncode != 0:
        raise SystemExit(f"{command[0]} failed ({finished.returncode}): {finished.stderr.strip()}")
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--pairs", type=int, default=9)
    parser.add_argument("--funds", type=int, default=20000)
    parser.add_argument("--python", default="/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable)
    options = parser.parse_args()

    cli = os.path.join(options.build, "src", "cli", "fundscorer-cli")
    fixtures = os.path.join(options.build, "src", "fixtures", "fundscorer-fixtures")
    scratch = tempfile.mkdtemp(prefix="download-process-bench-")
    home = os.path.join(scratch, "home")
    pipeline = os.path.join(scratch, "python")
    os.makedirs(home)
    os.makedirs(pipeline)
    settings = os.path.join(home, "peizhi.ini")
    server = subprocess.Popen([fixtures, "--port", "0", "--settings", settings, "--funds", str(options.funds),
                               "--date", "2026-12-11"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        server.stdout.readline()  # the settings file's path, once it is written
        base = list_address(settings)
        if not wait_for(base + "/data/Net/info/all_F009_desc_0_0_1_19999_0_0_0_jsonp", time.monotonic() + 60):
            raise SystemExit("the fixture server did not answer")
        env = dict(os.environ, FUNDSCORER_HOME=home)
        commands = {
            "fundscorer-cli": [cli, "download"],
            "python": [options.python, os.path.join(HERE, "download_pipeline.py"), base, pipeline],
        }
        # One unmeasured round each: caches, the server's first answer.
        for command in commands.values():
            timed(command, env)
        times = {name: [] for name in commands}
        ratios = []
        for pair in range(options.pairs):
            order = list(commands) if pair % 2 == 0 else list(reversed(commands))
            measured = {name: timed(commands[name], env) for name in order}
            for name, seconds in measured.items():
                times[name].append(seconds)
            ratios.append(measured["fundscorer-cli"] / measured["python"])
        for name, values in times.items():
            print(f"{name:15} median {statistics.median(values):.3f} s  "
                  f"(min {min(values):.3f}, max {max(values):.3f})")
        print(f"ratio fundscorer-cli / python: median {statistics.median(ratios):.3f} over {options.pairs} pairs")
    finally:
        server.send_signal(signal.SIGINT)
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
