#!/usr/bin/env python3
"""The game window's whole-process figures under a virtual X server (Xvfb, 540 by 960).

    start   exec to the first presented frame (from the wall clock noted just before exec to
            the return of the first SDL_RenderPresent, as the preloaded counter sees it; and as
            the program measures it itself with --print-timings, where the build has it), the
            CPU of the first 3 seconds, peak resident memory
    idle    CPU share of a core and wake-ups a second on the still main menu, from 13 s after
            launch (past the start's one-time events; a test ad shown at start is closed
            first, as the drag does), for IDLE_SECONDS s
    drag    a real X pointer drags the first piece back and forth over the board for about 3 s:
            CPU of the whole process (every thread) per presented frame and heap allocations
            per presented frame (every malloc of every library), from the preloaded counter

Each figure is the median of RUNS runs (3 by default), with a sound device (SDL's dummy audio
driver, which opens at once) and without one (ALSA with no sound card: opening it fails slowly).
CPU comes from the kernel's per-thread scheduler statistics (nanoseconds). Works with any build
of the game, so that two builds can be compared on one machine in one run:

    bench/window_bench.py [--runs N] [--only start,idle,drag] -- BRIXA [ARGS...] [, BRIXA2 ...]
"""

import argparse
import glob
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 540, 960
STEADY_AFTER_S = 13.0  # idle is measured from this many seconds after launch
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cpu_ns(pid):
    total = 0
    for f in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            total += int(open(f).read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def switches(pid):
    total = 0
    for f in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            for line in open(f):
                if "ctxt_switches" in line:
                    total += int(line.split()[1])
        except OSError:
            pass
    return total


def peak_kib(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


def counts(proc, path):
    if os.path.exists(path):
        os.remove(path)
    proc.send_signal(signal.SIGUSR2)
    for _ in range(200):
        if os.path.exists(path) and open(path).read().endswith("\n"):
            a, p, first = (int(v) for v in open(path).read().split())
            return a, p, first
        time.sleep(0.01)
    raise RuntimeError(f"no counts from the preloaded counter (the game {'ended with ' + str(proc.poll()) if proc.poll() is not None else 'runs'})")


class Session:
    def __init__(self, display, counter, work):
        self.display, self.counter, self.work = display, counter, work

    def start(self, command, sound, extra):
        data = tempfile.mkdtemp(dir=self.work)
        self.stderr = os.path.join(data, "stderr")
        if supports_timings(command[0]):
            extra = extra + ["--print-timings"]
        env = dict(os.environ, DISPLAY=f":{self.display}", LD_PRELOAD=self.counter,
                   BRIXA_COUNTS_FILE=os.path.join(data, "counts"))
        env.pop("SDL_VIDEODRIVER", None)
        env["SDL_AUDIODRIVER"] = "dummy" if sound else "alsa"
        env["BRIXA_LAUNCH_NS"] = str(time.time_ns())
        proc = subprocess.Popen(command + ["--data-dir", os.path.join(data, "d"), "--seed", "11",
                                           "--size", f"{WIDTH}x{HEIGHT}"] + extra,
                                env=env, stdout=subprocess.PIPE,
                                stderr=open(self.stderr, "w"), text=True)
        launch = int(env["BRIXA_LAUNCH_NS"])
        return proc, launch, env["BRIXA_COUNTS_FILE"]


def supports_timings(brixa):
    """Whether this build measures itself (--print-timings; older builds do not)."""
    usage = subprocess.run([brixa, "--help"], capture_output=True, text=True)
    return "--print-timings" in usage.stdout + usage.stderr


def own_first_present(path):
    """The program's own figure: exec to first present, from its --print-timings line."""
    for line in open(path, errors="replace"):
        if line.startswith("timings: first frame presented "):
            return float(line.split()[4])
    return None


def stop(proc):
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=15)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def start_and_idle(s, command, sound, idle_seconds):
    proc, launch, path = s.start(command, sound, ["--print-state"])
    env = dict(os.environ, DISPLAY=f":{s.display}")
    # The first state comes once the main menu has settled; a test ad shown over it is
    # closed, as a player would, so that the idle figure is of a still screen.
    state = next_state(proc, 30)
    time.sleep(max(0.0, 3.0 - (time.time_ns() - launch) / 1e9))
    _, _, first = counts(proc, path)
    c_start = cpu_ns(proc.pid)
    test_ad = state.get("ads", {}).get("testAd", {})
    if test_ad.get("showing"):
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "brixa"], env=env,
                                check=True, capture_output=True, text=True).stdout.split()[0]
        press(window, env, test_ad["close"])
    # Steady: past the start's one-time events (the cross-promotion's first showing comes
    # 10 s after the game scene opens), and the last change more than two seconds old.
    time.sleep(max(3.0, STEADY_AFTER_S - (time.time_ns() - launch) / 1e9))
    c0, w0, t0 = cpu_ns(proc.pid), switches(proc.pid), time.monotonic()
    time.sleep(idle_seconds)
    c1, w1, t1 = cpu_ns(proc.pid), switches(proc.pid), time.monotonic()
    peak = peak_kib(proc.pid)
    stop(proc)
    return {"first_present_ms": (first - launch) / 1e6,
            "own_first_present_ms": own_first_present(s.stderr), "start_cpu_ms": c_start / 1e6,
            "idle_cpu_percent": 100.0 * (c1 - c0) / 1e9 / (t1 - t0),
            "idle_wakeups_per_s": (w1 - w0) / (t1 - t0), "peak_mib": peak / 1024.0}


def next_state(proc, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        line = proc.stdout.readline()
        if line.startswith("{"):
            return json.loads(line)
    stop(proc)
    raise RuntimeError("no state line")


def press(window, env, at):
    subprocess.run(["xdotool", "mousemove", "--window", window, str(round(at[0])),
                    str(round(at[1])), "mousedown", "1"], env=env, check=True)
    time.sleep(0.1)
    subprocess.run(["xdotool", "mouseup", "1"], env=env, check=True)


def drag(s, command, sound):
    proc, _, path = s.start(command, sound, ["--print-state"])
    env = dict(os.environ, DISPLAY=f":{s.display}")
    # The first state comes from the main menu: a test ad over it is closed, then Play.
    state = next_state(proc, 30)
    window = subprocess.run(["xdotool", "search", "--sync", "--name", "brixa"], env=env,
                            check=True, capture_output=True, text=True).stdout.split()[0]
    test_ad = state.get("ads", {}).get("testAd", {})
    if test_ad.get("showing"):
        press(window, env, test_ad["close"])
        state = next_state(proc, 10)
    play = state["layout"].get("buttons", {}).get("ButtonPlay")
    if play is not None:  # builds without the main menu open on the board
        press(window, env, play)
        state = next_state(proc, 10)
    layout = state["layout"]
    sx, sy = layout["pieces"][0]["at"]
    x0, y0 = layout["cell00"]
    cell = layout["cellPixels"]
    xdo = ["xdotool"]
    subprocess.run(xdo + ["mousemove", "--window", window, str(round(sx)), str(round(sy)),
                          "mousedown", "1"], env=env, check=True)
    time.sleep(0.5)  # the piece rises to the pointer
    a0, p0, _ = counts(proc, path)
    c0 = cpu_ns(proc.pid)
    steps = 150
    for i in range(steps):
        # Back and forth over the board's middle rows, a move every 20 ms.
        t = (i % 50) / 49.0 if (i // 50) % 2 == 0 else 1.0 - (i % 50) / 49.0
        x = x0 + cell * (1 + 6 * t)
        y = y0 + cell * (2 + 4 * t)
        subprocess.run(xdo + ["mousemove", "--window", window, str(round(x)), str(round(y))],
                       env=env, check=True)
        time.sleep(0.02)
    c1 = cpu_ns(proc.pid)
    a1, p1, _ = counts(proc, path)
    subprocess.run(xdo + ["mousemove", "--window", window, str(round(sx)), str(round(sy)),
                          "mouseup", "1"], env=env, check=True)
    time.sleep(0.3)
    stop(proc)
    frames = max(1, p1 - p0)
    return {"drag_frames": p1 - p0, "drag_cpu_ms_per_frame": (c1 - c0) / 1e6 / frames,
            "drag_allocs_per_frame": (a1 - a0) / frames}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--only", default="start,idle,drag")
    parser.add_argument("--counter", default=os.path.join(ROOT, "build/release/bench/libheap_counter.so"))
    parser.add_argument("builds", nargs="+", help="BRIXA [ARGS...] [, BRIXA2 [ARGS...]]")
    args = parser.parse_args()
    commands, current = [], []
    for word in args.builds:
        if word == ",":
            commands.append(current)
            current = []
        else:
            current.append(word)
    if current:
        commands.append(current)
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is not installed (scripts/setup installs it)")
    idle_seconds = float(os.environ.get("IDLE_SECONDS", "10"))
    only = set(args.only.split(","))
    work = tempfile.mkdtemp(prefix="brixa-winbench-")
    display = next(n for n in range(150, 250) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", f"{WIDTH}x{HEIGHT}x24",
                             "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                break
            time.sleep(0.05)
        s = Session(display, os.path.abspath(args.counter), work)
        for command in commands:
            for sound in (True, False):
                runs = []
                for _ in range(args.runs):
                    r = {}
                    if only & {"start", "idle"}:
                        r.update(start_and_idle(s, command, sound, idle_seconds))
                    if "drag" in only:
                        r.update(drag(s, command, sound))
                    runs.append(r)
                medians = {}
                for k in runs[0]:
                    values = [r[k] for r in runs if r[k] is not None]
                    medians[k] = round(statistics.median(values), 3) if values else None
                print(json.dumps({"build": " ".join(command),
                                  "sound": "device" if sound else "none", **medians}))
                sys.stdout.flush()
    finally:
        xvfb.terminate()
        xvfb.wait(timeout=5)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
