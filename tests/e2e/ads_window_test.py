"""End-to-end test of the simulated ads in the game window under Xvfb.

Starts the real program with the simulated networks and --show-ad interstitial, reads the state
line it prints on the main menu (--print-state) to find the test ad and its close button,
checks that a press with a real X pointer (xdotool) on Play does not reach the menu under the
ad, closes the ad with the pointer on its X, checks on a screenshot (ImageMagick's import) that
the banner strip came back at the bottom, then presses Play and drags a piece onto the board.
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import queue
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_test as w  # noqa: E402  (shares the display, state and pixel helpers)

WIDTH, HEIGHT = w.WIDTH, w.HEIGHT
TARGET = (4, 4)
STRIP = (250, 217, 77)  # the test banner's colour


def fail(message):
    print(f"ads window test: FAILED: {message}", file=sys.stderr)
    sys.exit(1)


class StateLines:
    """The game's state lines, read as they come (the game never waits on its output)."""

    def __init__(self, proc):
        self.proc = proc
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            if line.startswith("{"):
                self.lines.put(json.loads(line))

    def next(self, timeout):
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            fail(f"no state line from the game within {timeout} s (exit {self.proc.poll()})")


def drag_to_target(window, env, layout):
    cell = layout["cellPixels"]
    piece = layout["pieces"][0]
    sx, sy = piece["at"]
    tx = piece["dragTo00"][0] + TARGET[1] * cell
    ty = piece["dragTo00"][1] + TARGET[0] * cell
    w.drag(window, env, sx, sy, tx, ty)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--brixa", required=True)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "convert"):
        if shutil.which(tool) is None:
            fail(f"{tool} is not installed (scripts/setup installs it)")

    work = tempfile.mkdtemp(prefix="brixa-ads-e2e-")
    data = os.path.join(work, "data")
    xvfb, env = w.start_display()
    game = None
    try:
        game = w.start_game(args.brixa, data, env, "--ads", "simulated", "--ads-latency", "0.1",
                            "--show-ad", "interstitial")
        states = StateLines(game)
        state = states.next(30)
        ads = state["ads"]
        if ads["testAd"]["showing"] != "a interstitial" or "close" not in ads["testAd"]:
            fail(f"no test interstitial on screen at start: {ads}")
        if ads["onScreen"] != {"network": "a", "format": "interstitial"} or not ads["pauseByAds"]:
            fail(f"the policy does not know the interstitial is up: {ads}")
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "brixa"], env=env,
                                check=True, capture_output=True, text=True).stdout.split()[0]

        # The ad covers the board: its dark backdrop where the board's light cells were.
        before = os.path.join(work, "before.png")
        w.screenshot(before, env)
        cover = w.pixel(before, WIDTH // 2, HEIGHT - 120, env)
        if max(cover) > 60:
            fail(f"the test ad does not cover the screen: {cover}")

        # Under the ad, the main menu takes nothing: a press on Play does not start a game.
        w.press(window, env, state["layout"]["buttons"]["ButtonPlay"])
        blocked = states.next(30)
        if blocked["panels"] != state["panels"]:
            fail(f"a press under the test ad reached the menu: {blocked['panels']}")
        if blocked["ads"]["testAd"]["showing"] != "a interstitial":
            fail("the test ad went away without its close button")

        cx, cy = ads["testAd"]["close"]
        # A press held for a few frames, as a finger does (and as the state printer sees).
        subprocess.run(["xdotool", "mousemove", "--window", window, str(round(cx)),
                        str(round(cy)), "mousedown", "1"], env=env, check=True)
        time.sleep(0.1)
        subprocess.run(["xdotool", "mouseup", "1"], env=env, check=True)
        closed = states.next(30)
        if closed["ads"]["testAd"]["showing"] != "" or closed["ads"]["onScreen"] is not None:
            fail(f"the close button did not close the ad: {closed['ads']}")
        if closed["ads"]["pauseByAds"]:
            fail("the game is still paused for ads after the close")

        # The state line came at rest: the banner asked for again after the ad has loaded.
        shot = os.path.join(work, "after.png")
        w.screenshot(shot, env)
        strip = w.pixel(shot, WIDTH // 4, HEIGHT - 8, env)
        if max(abs(a - b) for a, b in zip(strip, STRIP)) > 40:
            fail(f"no banner strip at the bottom after the ad: {strip}")

        w.press(window, env, closed["layout"]["buttons"]["ButtonPlay"])
        playing = states.next(30)
        if "PanelBoard" not in playing["panels"]:
            fail(f"Play did not show the board after the ad: {playing['panels']}")
        drag_to_target(window, env, playing["layout"])
        dropped = states.next(30)
        rows = dropped["board"].split(";")
        if int(rows[TARGET[0]].split(":")[TARGET[1]]) == 0:
            fail("after the ad the board still takes no piece")

        game.send_signal(signal.SIGTERM)
        try:
            game.wait(timeout=15)
        except subprocess.TimeoutExpired:
            fail("the window did not close")
        if game.returncode != 0:
            fail(f"the window closed with exit code {game.returncode}")
        print(f"ads window test: passed (closed at {round(cx)},{round(cy)}, banner {strip})")
    finally:
        w.stop(game, xvfb, work)


if __name__ == "__main__":
    main()
