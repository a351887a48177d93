#!/usr/bin/env python3
"""Measures the game's speed and memory targets in one run on this machine and prints them.

    scripts/perf-targets.py [--build DIR] [--skip-build] [--runs N] [--only launch,headless,rss,window]

- launch: start-up to the interactive main menu (timing.startupMs of --report) against the bare
  SDL2 + OpenGL window of bench/bare (bareWindowMs), medians of N alternating runs under one Xvfb.
- headless: a 10-level headless bot run, simulated seconds per wall-clock second of the whole process.
- rss: resident memory sampled through a 200-level headless bot run (first and last fifth compared).
- window: a 60 s windowed bot run: frame interval median and p99, CPU use, peak and late RSS.

Windowed runs need xvfb-run. Every run gets its own scratch data folder.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCREEN = "-screen 0 1280x1024x24"


def build(build_dir):
    subprocess.run(["bash", os.path.join(ROOT, "scripts", "install-deps.sh")], check=True)
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DSKYSTILT_TESTS=OFF", "-DSKYSTILT_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
    jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "3")
    subprocess.run(["cmake", "--build", build_dir, "-j", jobs, "--target", "skystilt", "skystilt_bare_window"],
                   check=True)


def read_report(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


class Sampler:
    """Runs a command and samples its resident memory (VmRSS, MB) until it ends."""

    def __init__(self, args, period=0.1):
        self.args, self.period = args, period
        self.samples = []  # (seconds since start, MB)

    def run(self):
        start = time.monotonic()
        proc = subprocess.Popen(self.args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while proc.poll() is None:
            mb = self.rss_of_tree(proc.pid)
            if mb is not None:
                self.samples.append((time.monotonic() - start, mb))
            time.sleep(self.period)
        self.wall = time.monotonic() - start
        return proc.returncode

    @staticmethod
    def rss_of_tree(pid):
        # xvfb-run starts the game as a grandchild: take the skystilt process wherever it is.
        for p in [pid] + Sampler.descendants(pid):
            try:
                with open(f"/proc/{p}/status", encoding="utf-8") as f:
                    status = f.read()
                with open(f"/proc/{p}/comm", encoding="utf-8") as f:
                    if f.read().strip() != "skystilt":
                        continue
            except OSError:
                continue
            for line in status.splitlines():
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
        return None

    @staticmethod
    def descendants(pid):
        out = []
        try:
            with open(f"/proc/{pid}/task/{pid}/children", encoding="utf-8") as f:
                kids = [int(k) for k in f.read().split()]
        except OSError:
            return out
        for k in kids:
            out.append(k)
            out.extend(Sampler.descendants(k))
        return out

    def window(self, lo, hi):
        """Largest sample between fractions lo and hi of the run."""
        vals = [mb for t, mb in self.samples if lo * self.wall <= t <= hi * self.wall]
        return max(vals) if vals else float("nan")


def game(build_dir, *args):
    return [os.path.join(build_dir, "skystilt"), *args]


def measure_launch(build_dir, runs, scratch):
    bare, game_ms, prepare_ms, first_ms = [], [], [], []
    for i in range(runs):
        out = subprocess.run(["xvfb-run", "-a", "-s", SCREEN, os.path.join(build_dir, "skystilt_bare_window")],
                             capture_output=True, text=True, check=True).stdout
        bare.append(float(out.split()[-1]))
        report = os.path.join(scratch, f"launch{i}.json")
        subprocess.run(["xvfb-run", "-a", "-s", SCREEN] +
                       game(build_dir, "--max-seconds", "2", "--data-dir", os.path.join(scratch, f"launch{i}"),
                            "--report", report),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        t = read_report(report)["timing"]
        game_ms.append(t["startupMs"])
        prepare_ms.append(t.get("prepareMs", float("nan")))
        first_ms.append(t.get("firstFrameMs", float("nan")))
    b, g = statistics.median(bare), statistics.median(game_ms)
    print(f"launch: game {g:.0f} ms, bare window {b:.0f} ms, ratio {g / b:.2f} (target <= 3.00); "
          f"window, engine and boot ready at {statistics.median(prepare_ms):.0f} ms, "
          f"first frame shown at {statistics.median(first_ms):.0f} ms")


def measure_headless(build_dir, scratch):
    report = os.path.join(scratch, "headless.json")
    before = os.times()
    start = time.monotonic()
    subprocess.run(game(build_dir, "--headless", "--autoplay", "--levels", "10", "--data-dir",
                        os.path.join(scratch, "headless"), "--report", report),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    wall = time.monotonic() - start
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    t = read_report(report)["timing"]
    sim = t["simulatedSeconds"]
    # On a shared machine the CPU time is the steadier figure; on an idle one the two agree.
    print(f"headless: {sim:.0f} simulated s in {wall:.2f} s, {sim / wall:.0f}x real time (target >= 400x), "
          f"{sim / cpu:.0f}x per CPU second; "
          f"frame CPU median {t.get('frameCpuMsMedian', 0):.3f} ms p99 {t.get('frameCpuMsP99', 0):.3f} ms, "
          f"fixed step median {t.get('fixedStepUsMedian', 0):.1f} us p99 {t.get('fixedStepUsP99', 0):.1f} us")


def measure_rss(build_dir, scratch, levels):
    s = Sampler(game(build_dir, "--headless", "--autoplay", "--levels", str(levels), "--data-dir",
                     os.path.join(scratch, "rss")))
    s.run()
    first, last = s.window(0.1, 0.3), s.window(0.8, 1.0)
    print(f"rss headless {levels} levels: {first:.1f} MB early, {last:.1f} MB late, "
          f"growth {last - first:+.1f} MB (target flat)")


def measure_window(build_dir, scratch, seconds):
    report = os.path.join(scratch, "window.json")
    s = Sampler(["xvfb-run", "-a", "-s", SCREEN] +
                game(build_dir, "--autoplay", "--max-seconds", str(seconds), "--data-dir",
                     os.path.join(scratch, "window"), "--report", report))
    before = os.times()
    s.run()
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    t = read_report(report)["timing"]
    med, p99 = t.get("frameIntervalMsMedian", 0.0), t.get("frameIntervalMsP99", 0.0)
    print(f"window {seconds} s bot run: frame interval median {med:.2f} ms, p99 {p99:.2f} ms, "
          f"ratio {p99 / med if med else float('nan'):.2f} (target <= 1.50); "
          f"CPU {100.0 * cpu / s.wall:.0f} % of one core (Xvfb included)")
    phases = t.get("phases", {})
    if phases:
        worst = sorted(phases.items(), key=lambda kv: -kv[1]["p99Ms"])[:3]
        print("window frame phases, median / p99 ms: " +
              ", ".join(f"{name} {p['medianMs']:.2f} / {p['p99Ms']:.2f}" for name, p in worst))
    peak = max((mb for _, mb in s.samples), default=float("nan"))
    print(f"rss windowed: peak {peak:.1f} MB (target <= 120), {s.window(0.1, 0.3):.1f} MB early, "
          f"{s.window(0.8, 1.0):.1f} MB late")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build-perf"))
    parser.add_argument("--skip-build", action="store_true")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--levels", type=int, default=200)
    parser.add_argument("--window-seconds", type=int, default=60)
    parser.add_argument("--only", default="launch,headless,rss,window")
    args = parser.parse_args()
    if not args.skip_build:
        build(args.build)
    only = set(args.only.split(","))
    if ("launch" in only or "window" in only) and not shutil.which("xvfb-run"):
        sys.exit("xvfb-run is needed for the windowed measurements")
    scratch = tempfile.mkdtemp(prefix="skystilt-perf-")
    try:
        if "launch" in only:
            measure_launch(args.build, args.runs, scratch)
        if "headless" in only:
            measure_headless(args.build, scratch)
        if "rss" in only:
            measure_rss(args.build, scratch, args.levels)
        if "window" in only:
            measure_window(args.build, scratch, args.window_seconds)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
