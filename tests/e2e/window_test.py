"""End-to-end test of the game window under Xvfb.

Starts the real program on a virtual display with a fixed seed and a fresh data folder. The
program opens on its loading scene; the first state line it prints (--print-state) comes from
the game scene's main menu, with the buttons' places. The test presses Play with a real X
pointer (xdotool), reads the state line of the game on the board, drags the first hand piece
onto board cell (4, 4) with the pointer, takes screenshots before and after (ImageMagick's
import), checks that the cell shows the piece's colour and that the score label changed, plays
the next piece with real key presses (xdotool key) and checks its cell the same way, then
closes the window (SIGTERM, which the window turns into its quit event) and checks, with a
headless session on the same data folder, that the game was saved.
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 540, 960
TARGET = (4, 4)


def fail(message):
    print(f"window test: FAILED: {message}", file=sys.stderr)
    sys.exit(1)


def free_display():
    for n in range(90, 140):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    fail("no free X display number")


def start_display():
    """A virtual X server on a free display, ready for windows: (the server, the environment
    for programs to run on it)."""
    display = free_display()
    env = dict(os.environ, DISPLAY=f":{display}", SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    # The X and GL libraries keep a little memory to the end; our own code is checked by the
    # unit tests under the leak checker.
    env["ASAN_OPTIONS"] = "detect_leaks=0"
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", f"{WIDTH}x{HEIGHT}x24",
                             "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(f"/tmp/.X11-unix/X{display}"):
            break
        time.sleep(0.05)
    return xvfb, env


def drag(window, env, sx, sy, tx, ty, steps=10):
    """Presses the X pointer at (sx, sy), moves it to (tx, ty) in steps, and releases it."""
    xdo = ["xdotool"]
    subprocess.run(xdo + ["mousemove", "--window", window, str(round(sx)), str(round(sy)),
                          "mousedown", "1"], env=env, check=True)
    for i in range(1, steps + 1):
        t = i / steps
        subprocess.run(xdo + ["mousemove", "--window", window, str(round(sx + (tx - sx) * t)),
                              str(round(sy + (ty - sy) * t))], env=env, check=True)
        time.sleep(0.03)
    subprocess.run(xdo + ["mouseup", "1"], env=env, check=True)


def start_game(brixa, data, env, *options):
    """The game's window on the display, seeded, printing its state lines."""
    return subprocess.Popen([brixa, "--data-dir", data, "--seed", "11",
                             "--size", f"{WIDTH}x{HEIGHT}", "--print-state", *options],
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)


def stop(game, xvfb, work):
    """Ends what a test started, by its process, and removes its folder."""
    if game is not None and game.poll() is None:
        game.kill()
    xvfb.terminate()
    try:
        xvfb.wait(timeout=5)
    except subprocess.TimeoutExpired:
        xvfb.kill()
    shutil.rmtree(work, ignore_errors=True)


def read_state(proc, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        line = proc.stdout.readline()
        if not line:
            if proc.poll() is not None:
                fail(f"the game ended early (exit {proc.returncode})")
            continue
        line = line.strip()
        if line.startswith("{"):
            return json.loads(line)
    fail("no state line from the game")


def press(window, env, at):
    """A press held for a few frames, as a finger does (and as the state printer sees)."""
    subprocess.run(["xdotool", "mousemove", "--window", window, str(round(at[0])),
                    str(round(at[1])), "mousedown", "1"], env=env, check=True)
    time.sleep(0.1)
    subprocess.run(["xdotool", "mouseup", "1"], env=env, check=True)


def screenshot(path, env):
    subprocess.run(["import", "-window", "root", path], env=env, check=True)


def pixel(path, x, y, env):
    out = subprocess.run(
        ["convert", path, "-format", f"%[fx:int(255*p{{{x},{y}}}.r)],%[fx:int(255*p{{{x},{y}}}.g)],"
         f"%[fx:int(255*p{{{x},{y}}}.b)]", "info:"],
        env=env, check=True, capture_output=True, text=True).stdout
    return tuple(int(v) for v in out.strip().split(","))


def region_differs(a, b, x, y, w, h, env):
    crop = f"{w}x{h}+{x}+{y}"
    out = subprocess.run(
        ["compare", "-metric", "AE", "-extract", crop, a, b, "null:"],
        env=env, capture_output=True, text=True)
    return int(float(out.stderr.strip().split()[0])) > 20


def cell_of(board, r, c):
    return int(board.split(";")[r].split(":")[c])


def first_fit(board, shape):
    """The first board cell, in reading order, where a piece of that shape text fits."""
    grid = [[int(v) for v in row.split(":")] for row in shape.split("\n")]
    for r in range(10 - len(grid)):
        for c in range(10 - len(grid[0])):
            if all(v == 0 or cell_of(board, r + i, c + j) == 0
                   for i, row in enumerate(grid) for j, v in enumerate(row)):
                return r, c, grid
    return None


def play_by_keys(game, window, state, layout, work, env):
    """Drops the first piece that can be picked up with real X key presses: its digit, the
    arrows into the top-left corner and on to its first place, Return. Checks the pixels of
    the piece's first cell there and returns the state after the drop."""
    slot = state["enabled"].index(True) if True in state["enabled"] else -1
    if slot < 0:
        fail(f"no piece left to play by keys: {state}")
    place = first_fit(state["board"], state["hand"][slot])
    if place is None:
        fail(f"the piece in slot {slot} fits nowhere: {state}")
    r, c, grid = place
    i, j = next((i, j) for i, row in enumerate(grid) for j, v in enumerate(row) if v)
    target = (r + i, c + j)
    cell = layout["cellPixels"]
    x0, y0 = layout["cell00"]
    cx, cy = round(x0 + target[1] * cell), round(y0 + target[0] * cell)
    keys = [str(slot + 1)] + ["Up", "Left"] * 9 + ["Down"] * r + ["Right"] * c + ["Return"]
    subprocess.run(["xdotool", "key", "--window", window, "--delay", "40"] + keys, env=env,
                   check=True)
    keyed = read_state(game, 30)  # printed at rest: the drop's effects are on the screen
    number = cell_of(keyed["board"], *target)
    if number == 0 or keyed["score"] <= state["score"]:
        fail(f"the piece in slot {slot} did not land on {target} by keys: {keyed}")
    shot = os.path.join(work, "keys.png")
    screenshot(shot, env)
    shown = pixel(shot, cx, cy, env)
    want = [round(255 * v) for v in layout["palette"][number - 1]]
    if max(abs(a - b) for a, b in zip(shown, want)) > 70:
        fail(f"cell {target} shows {shown} after the drop by keys, expected about {want}")
    return keyed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--brixa", required=True)
    parser.add_argument("--renderer", default="auto", choices=["auto", "gpu", "software"])
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "convert", "compare"):
        if shutil.which(tool) is None:
            fail(f"{tool} is not installed (scripts/setup installs it)")

    work = tempfile.mkdtemp(prefix="brixa-e2e-")
    data = os.path.join(work, "data")
    xvfb, env = start_display()
    game = None
    try:
        game = start_game(args.brixa, data, env, "--renderer", args.renderer)
        menu = read_state(game, 30)
        if menu["scene"] != "BrixaGame" or menu["panels"] != ["PanelMainMenu"]:
            fail(f"the loading scene did not hand over to the main menu: {menu}")
        if menu["layout"]["screen"] != [WIDTH, HEIGHT]:
            fail(f"unexpected screen size {menu['layout']['screen']}")
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "brixa"], env=env,
                                check=True, capture_output=True, text=True).stdout.split()[0]
        # The first app-open ad shows over the loading screen as soon as it has loaded (the
        # simulated network's test ad); its close button brings back the menu.
        if menu["ads"]["testAd"]["showing"]:
            press(window, env, menu["ads"]["testAd"]["close"])
            menu = read_state(game, 30)
            if menu["ads"]["testAd"]["showing"]:
                fail(f"the test ad over the menu did not close: {menu['ads']}")
        press(window, env, menu["layout"]["buttons"]["ButtonPlay"])
        state = read_state(game, 30)
        if "PanelBoard" not in state["panels"]:
            fail(f"Play did not show the board: {state['panels']} {state['ads']}")
        layout = state["layout"]
        if not state["enabled"][0]:
            fail(f"the first piece cannot be picked up: {state}")

        cell = layout["cellPixels"]
        x0, y0 = layout["cell00"]
        cx, cy = round(x0 + TARGET[1] * cell), round(y0 + TARGET[0] * cell)
        before = os.path.join(work, "before.png")
        after = os.path.join(work, "after.png")
        screenshot(before, env)
        empty = pixel(before, cx, cy, env)

        piece = layout["pieces"][0]
        sx, sy = piece["at"]
        tx = piece["dragTo00"][0] + TARGET[1] * cell
        ty = piece["dragTo00"][1] + TARGET[0] * cell
        drag(window, env, sx, sy, tx, ty, steps=12)

        dropped = read_state(game, 30)  # printed at rest, as every state line
        rows = dropped["board"].split(";")
        number = int(rows[TARGET[0]].split(":")[TARGET[1]])
        if number == 0:
            fail(f"the piece did not land on {TARGET}: {dropped['board']}")
        if dropped["score"] <= state["score"]:
            fail("the score did not rise")
        screenshot(after, env)
        shown = pixel(after, cx, cy, env)
        want = [round(255 * c) for c in layout["palette"][number - 1]]
        if max(abs(a - b) for a, b in zip(shown, want)) > 70:
            fail(f"cell {TARGET} shows {shown}, expected about {want} (empty was {empty})")
        # The score label sits above the board, centred.
        if not region_differs(before, after, WIDTH // 2 - 80, 0, 160, round(y0 - cell * 0.6),
                              env):
            fail("the score label did not change on screen")

        keyed = play_by_keys(game, window, dropped, layout, work, env)

        game.send_signal(signal.SIGTERM)
        try:
            game.wait(timeout=15)
        except subprocess.TimeoutExpired:
            fail("the window did not close")
        if game.returncode != 0:
            fail(f"the window closed with exit code {game.returncode}")

        saved = subprocess.run([args.brixa, "--headless", "--data-dir", data, "--script", "-"],
                               input="state\ncrash\n", env=env, capture_output=True, text=True,
                               timeout=30)
        restored = json.loads(saved.stdout.strip().splitlines()[0])
        if restored["board"] != keyed["board"] or restored["score"] != keyed["score"]:
            fail(f"the saved game was not restored: {restored} vs {keyed}")
        print(f"window test: passed with --renderer {args.renderer} (piece {number} at "
              f"{TARGET}, pixel {shown}, score {dropped['score']}; by keys {keyed['score']})")
    finally:
        stop(game, xvfb, work)


if __name__ == "__main__":
    main()
