#!/usr/bin/env python3
"""The game window's whole-process figures under a virtual X server (Xvfb, 540 by 960), for
several builds measured interleaved, round by round, beside the floor of our own stack: a bare
SDL2 window of the same size and hints that clears, presents and idles (bench/bare_window).

    start    exec to the first presented frame (from the wall clock noted just before exec to
             the return of the first SDL_RenderPresent, as the preloaded counter sees it), the
             process's CPU time at that first present (every thread: a busy machine moves it
             far less than the wall time), the CPU of the first 3 seconds
    idle     CPU share of a core and wake-ups a second on the still main menu, from 13 s after
             launch (past the start's one-time events; a test ad shown at start is closed
             first), for IDLE_SECONDS s (10)
    session  a whole session with a real X pointer: the main menu, Play, a piece dragged back
             and forth over the board for about 3 s (CPU of the whole process, every thread,
             and heap allocations of every library, per presented frame), the pause panel and
             back, the item popup and back, then the last piece that fits dropped, so that the
             game ends and the end panel shows. Peak resident memory is taken over all of it.
             The session starts from a saved game that ends after one drop; the bare window
             gets the same drag and nothing else.

Every build runs once per round with a sound device (SDL's dummy audio driver, which opens at
once) and once without one (ALSA with no sound card: opening it fails slowly); the figures are
medians over the rounds (5 by default). CPU comes from the kernel's per-thread scheduler
statistics (nanoseconds). After the figures, each build's medians are printed as ratios to the
bare window's of the same run (the first build whose program is named bare_window*).

    bench/window_bench.py [--rounds N] [--only start,idle,session] -- BUILD [ARGS...] [, BUILD2 ...]

    e.g. bench/window_bench.py -- build/release/bench/bare_window , OLD/brixa , build/release/src/app/brixa

The machine's load moves wall times: prefer the ratios to the bare window, which was measured
in the same rounds as the game.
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
            a, p, first, cpu = (int(v) for v in open(path).read().split())
            counts.first_cpu_ns = cpu
            return a, p, first
        time.sleep(0.01)
    raise RuntimeError(f"no counts from the preloaded counter (the game {'ended with ' + str(proc.poll()) if proc.poll() is not None else 'runs'})")


def is_bare(command):
    return os.path.basename(command[0]).startswith("bare_window")


def label(command):
    return " ".join(os.path.relpath(w) if os.path.exists(w) else w for w in command)


# The saved game a session starts from: two holes in every row, column and box, none next to
# another, and a hand of one single cell and two dominoes. The single fits; once it is dropped
# nothing fits and the game ends (no line is completed, so nothing is cleared).
SAVED_BOARD = ";".join(
    ":".join("0" if (c - 2 * r) % 9 in (0, 4) else str(1 + (r + c) % 5) for c in range(9))
    for r in range(9))
SAVED_HAND = "1|1:1|1\\n1"


class Session:
    def __init__(self, display, counter, work):
        self.display, self.counter, self.work = display, counter, work

    def start(self, command, sound, extra, saved_game=False):
        data = tempfile.mkdtemp(dir=self.work)
        self.stderr = os.path.join(data, "stderr")
        if saved_game and not is_bare(command):
            script = (f"setpref BOARD text {SAVED_BOARD}\n"
                      f"setpref BLOCK_SPAWN text {SAVED_HAND}\nquit\n")
            subprocess.run([command[0], "--headless", "--data-dir", os.path.join(data, "d"),
                            "--script", "-"], input=script, text=True, check=True,
                           capture_output=True, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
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

    def window(self, env):
        return subprocess.run(["xdotool", "search", "--sync", "--name", "brixa"], env=env,
                              check=True, capture_output=True, text=True).stdout.split()[0]


def stop(proc):
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=15)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def wait_first_present(s, proc, path, timeout=30):
    # The counter's signal handler is in place once the window is (a signal sent sooner
    # would end the program).
    s.window(dict(os.environ, DISPLAY=f":{s.display}"))
    deadline = time.time() + timeout
    while time.time() < deadline:
        _, presents, first = counts(proc, path)
        if presents > 0:
            return first
        time.sleep(0.05)
    stop(proc)
    raise RuntimeError("no frame presented")


def start_and_idle(s, command, sound, idle_seconds, only=("start", "idle")):
    bare = is_bare(command)
    proc, launch, path = s.start(command, sound, [] if bare else ["--print-state"])
    env = dict(os.environ, DISPLAY=f":{s.display}")
    if bare:
        wait_first_present(s, proc, path)
        state = {}
    else:
        # The first state comes once the main menu has settled; a test ad shown over it is
        # closed, as a player would, so that the idle figure is of a still screen.
        state = next_state(proc, 30)
    time.sleep(max(0.0, 3.0 - (time.time_ns() - launch) / 1e9))
    _, _, first = counts(proc, path)
    first_cpu = counts.first_cpu_ns
    c_start = cpu_ns(proc.pid)
    test_ad = state.get("ads", {}).get("testAd", {})
    if test_ad.get("showing"):
        press(s.window(env), env, test_ad["close"])
    # Steady: past the start's one-time events (the cross-promotion's first showing comes
    # 10 s after the game scene opens), and the last change more than two seconds old.
    time.sleep(max(3.0, STEADY_AFTER_S - (time.time_ns() - launch) / 1e9))
    c0, w0, t0 = cpu_ns(proc.pid), switches(proc.pid), time.monotonic()
    time.sleep(idle_seconds)
    c1, w1, t1 = cpu_ns(proc.pid), switches(proc.pid), time.monotonic()
    stop(proc)
    if "idle" not in only:
        stop(proc)
        return {"first_present_ms": (first - launch) / 1e6,
                "first_present_cpu_ms": first_cpu / 1e6, "start_cpu_ms": c_start / 1e6}
    return {"first_present_ms": (first - launch) / 1e6,
            "first_present_cpu_ms": first_cpu / 1e6, "start_cpu_ms": c_start / 1e6,
            "idle_cpu_percent": 100.0 * (c1 - c0) / 1e9 / (t1 - t0),
            "idle_wakeups_per_s": (w1 - w0) / (t1 - t0)}


def next_state(proc, timeout, want=None):
    """The next state line (the first that satisfies `want`, when given)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        line = proc.stdout.readline()
        if not line:
            break
        if line.startswith("{"):
            state = json.loads(line)
            if want is None or want(state):
                return state
    stop(proc)
    raise RuntimeError("no state line" + (" as wanted" if want else ""))


def press(window, env, at):
    subprocess.run(["xdotool", "mousemove", "--window", window, str(round(at[0])),
                    str(round(at[1])), "mousedown", "1"], env=env, check=True)
    time.sleep(0.1)
    subprocess.run(["xdotool", "mouseup", "1"], env=env, check=True)


def press_button(proc, window, env, state, name, timeout=10):
    buttons = state["layout"].get("buttons", {})
    if name not in buttons:
        stop(proc)
        raise RuntimeError(f"no button {name} to press: {sorted(buttons)}")
    press(window, env, buttons[name])
    return next_state(proc, timeout)


def wiggle(proc, path, window, env, x0, y0, cell):
    """A held piece (or the bare window's held pointer) moved back and forth over the board's
    middle rows, a move every 20 ms for 3 s: CPU and heap allocations per presented frame."""
    a0, p0, _ = counts(proc, path)
    c0 = cpu_ns(proc.pid)
    steps = 150
    for i in range(steps):
        t = (i % 50) / 49.0 if (i // 50) % 2 == 0 else 1.0 - (i % 50) / 49.0
        x = x0 + cell * (1 + 6 * t)
        y = y0 + cell * (2 + 4 * t)
        subprocess.run(["xdotool", "mousemove", "--window", window, str(round(x)),
                        str(round(y))], env=env, check=True)
        time.sleep(0.02)
    c1 = cpu_ns(proc.pid)
    a1, p1, _ = counts(proc, path)
    frames = max(1, p1 - p0)
    return {"drag_frames": p1 - p0, "drag_cpu_ms_per_frame": (c1 - c0) / 1e6 / frames,
            "drag_allocs_per_frame": (a1 - a0) / frames}


def session(s, command, sound):
    xdo = ["xdotool"]
    env = dict(os.environ, DISPLAY=f":{s.display}")
    if is_bare(command):
        proc, _, path = s.start(command, sound, [])
        wait_first_present(s, proc, path)
        window = s.window(env)
        subprocess.run(xdo + ["mousemove", "--window", window, "270", "700", "mousedown", "1"],
                       env=env, check=True)
        time.sleep(0.5)
        r = wiggle(proc, path, window, env, 60.0, 250.0, 47.0)
        subprocess.run(xdo + ["mouseup", "1"], env=env, check=True)
        time.sleep(0.3)
        r["peak_mib"] = peak_kib(proc.pid) / 1024.0
        stop(proc)
        return r
    proc, _, path = s.start(command, sound, ["--print-state"], saved_game=True)
    # The first state comes from the main menu: a test ad over it is closed, then Play.
    state = next_state(proc, 30)
    window = s.window(env)
    test_ad = state.get("ads", {}).get("testAd", {})
    if test_ad.get("showing"):
        press(window, env, test_ad["close"])
        state = next_state(proc, 10)
    if "ButtonPlay" in state["layout"].get("buttons", {}):  # builds without a menu open on the board
        state = press_button(proc, window, env, state, "ButtonPlay")
    layout = state["layout"]
    piece = layout["pieces"][0]
    sx, sy = piece["at"]
    x0, y0 = layout["cell00"]
    cell = layout["cellPixels"]
    subprocess.run(xdo + ["mousemove", "--window", window, str(round(sx)), str(round(sy)),
                          "mousedown", "1"], env=env, check=True)
    time.sleep(0.5)  # the piece rises to the pointer
    r = wiggle(proc, path, window, env, x0, y0, cell)
    # Back to its place in the hand: released off the board, the piece returns.
    subprocess.run(xdo + ["mousemove", "--window", window, str(round(sx)), str(round(sy)),
                          "mouseup", "1"], env=env, check=True)
    state = next_state(proc, 10)
    # The pause panel and back, the item popup and back.
    state = press_button(proc, window, env, state, "ButtonPause")
    state = press_button(proc, window, env, state, "ButtonResume")
    state = press_button(proc, window, env, state, "ButtonItem1")
    if state.get("popup") is None:
        stop(proc)
        raise RuntimeError("the item button showed no popup")
    state = press_button(proc, window, env, state, "ButtonNo")
    # The single cell into the hole at the top-left corner: nothing fits then, the game ends.
    if "dragTo00" in piece:
        tx, ty = piece["dragTo00"]
        subprocess.run(xdo + ["mousemove", "--window", window, str(round(sx)), str(round(sy)),
                              "mousedown", "1"], env=env, check=True)
        for i in range(1, 13):
            subprocess.run(xdo + ["mousemove", "--window", window,
                                  str(round(sx + (tx - sx) * i / 12)),
                                  str(round(sy + (ty - sy) * i / 12))], env=env, check=True)
            time.sleep(0.03)
        subprocess.run(xdo + ["mouseup", "1"], env=env, check=True)
        state = next_state(proc, 10)
        deadline = time.time() + 15
        # The continue offer (a rewarded video is ready) is declined; then the end panel.
        while state.get("panel") != "PanelEndGame" and time.time() < deadline:
            buttons = state["layout"].get("buttons", {})
            if state.get("panel") == "PanelContinue" and "ButtonNoThanks" in buttons:
                state = press_button(proc, window, env, state, "ButtonNoThanks")
            else:
                time.sleep(0.5)
                press(window, env, (WIDTH - 5, 5))  # a press where nothing is: a new state line
                state = next_state(proc, 10)
        if state.get("panel") != "PanelEndGame":
            stop(proc)
            raise RuntimeError(f"the end panel did not show: {state.get('panels')}")
        time.sleep(1.0)  # its animation and the interstitial's request
    r["peak_mib"] = peak_kib(proc.pid) / 1024.0
    stop(proc)
    return r


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", "--runs", type=int, default=5, dest="rounds")
    parser.add_argument("--only", default="start,idle,session")
    parser.add_argument("--counter", default=os.path.join(ROOT, "build/release/bench/libheap_counter.so"))
    parser.add_argument("builds", nargs="+", help="BUILD [ARGS...] [, BUILD2 [ARGS...]]")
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
    only = set(args.only.replace("drag", "session").split(","))
    work = tempfile.mkdtemp(prefix="brixa-winbench-")
    display = next(n for n in range(150, 250) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", f"{WIDTH}x{HEIGHT}x24",
                             "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    results = {}  # (build index, sound) -> list of runs
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                break
            time.sleep(0.05)
        s = Session(display, os.path.abspath(args.counter), work)
        for n in range(args.rounds):
            for i, command in enumerate(commands):
                for sound in (True, False):
                    r = {}
                    if only & {"start", "idle"}:
                        r.update(start_and_idle(s, command, sound, idle_seconds, only))
                    if "session" in only:
                        r.update(session(s, command, sound))
                    results.setdefault((i, sound), []).append(r)
                    print(json.dumps({"round": n + 1, "build": label(command),
                                      "sound": "device" if sound else "none",
                                      **{k: round(v, 4) for k, v in r.items()}}),
                          file=sys.stderr)
        medians = {}
        for (i, sound), runs in results.items():
            m = {}
            for k in runs[0]:
                values = [r[k] for r in runs if r.get(k) is not None]
                m[k] = statistics.median(values) if values else None
            medians[(i, sound)] = m
            print(json.dumps({"build": label(commands[i]), "sound": "device" if sound else "none",
                              "rounds": len(runs), **{k: round(v, 4) for k, v in m.items()}}))
        bare = next((i for i, c in enumerate(commands) if is_bare(c)), None)
        if bare is not None:
            print("\nRatios to the bare window measured in the same rounds:")
            for (i, sound), m in medians.items():
                floor = medians[(bare, sound)]
                ratios = {k: round(v / floor[k], 3) for k, v in m.items()
                          if v is not None and floor.get(k) and k != "drag_frames"}
                print(json.dumps({"build": label(commands[i]),
                                  "sound": "device" if sound else "none", **ratios}))
        sys.stdout.flush()
    finally:
        xvfb.terminate()
        xvfb.wait(timeout=5)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
