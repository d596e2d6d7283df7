"""A replay watched in the real window under Xvfb.

Plays a seeded game headless to its end, then opens the window with --replay on the replay the
game kept in its data folder. The window prints a state line when half of the replay's events
have played (the test takes a screenshot of the window then: a replay mid-way) and one when it
has played out: that final board and score must be the original game's. A replay of another
format version is refused before any window opens, with one line and exit code 2. With
BRIXA_DOCS_DIR set, the mid-way screenshot is kept there as replay-window.png.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

from window_test import HEIGHT, WIDTH, fail, read_state, screenshot, start_display, stop


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--brixa", required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="brixa-replay-window-")
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", SDL_AUDIODRIVER="dummy")

    # The original game, headless, to its end.
    data = os.path.join(work, "played")
    script = "wait 2\nclick ButtonPlay\nwait 0.5\nautoplay 2000\nwait 2\nstate\nquit\n"
    played = subprocess.run([args.brixa, "--headless", "--seed", "5", "--data-dir", data],
                            input=script, capture_output=True, text=True, env=env, timeout=300)
    if played.returncode != 0:
        fail("the original game did not run: " + played.stderr[-300:])
    original = json.loads(played.stdout.strip().splitlines()[-1])
    replay = os.path.join(data, "Replays", "replay-00.txt")
    if not original.get("gameOver") or not os.path.exists(replay):
        fail("the original game kept no replay")

    # Another format version: one line, no window.
    other = os.path.join(work, "other.txt")
    with open(replay) as f, open(other, "w") as g:
        g.write(f.read().replace("brixa replay 1\n", "brixa replay 2\n", 1))
    refused = subprocess.run([args.brixa, "--replay", other], capture_output=True, text=True,
                             env=env, timeout=60)
    lines = refused.stderr.strip().splitlines()
    if refused.returncode != 2 or len(lines) != 1 or "format version 2" not in lines[0]:
        fail("another version was not refused with one line: %r" % refused.stderr)

    xvfb, display_env = start_display()
    game = None
    try:
        game = subprocess.Popen(
            [args.brixa, "--data-dir", os.path.join(work, "watched"), "--size",
             f"{WIDTH}x{HEIGHT}", "--print-state", "--ads", "off", "--replay", replay, "--replay-speed", "4"],
            env=display_env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        state = read_state(game, 120)
        while state.get("mode") != "replay":
            state = read_state(game, 120)
        # Half of the events played: the replay mid-way.
        mid = os.path.join(work, "mid.png")
        screenshot(mid, display_env)
        if state.get("gameOver"):
            fail("the replay was over at its middle")
        final = read_state(game, 300)
        if not final.get("gameOver"):
            fail("the replay did not end the game")
        for key in ("board", "score", "hand"):
            if final.get(key) != original.get(key):
                fail("the replay ends with another %s: %r, not %r"
                     % (key, final.get(key), original.get(key)))
        docs = os.environ.get("BRIXA_DOCS_DIR")
        if docs:
            shutil.copy(mid, os.path.join(docs, "replay-window.png"))
    finally:
        stop(game, xvfb, work)
    print("replay window test: passed (score %d, the same final board)" % original["score"])


if __name__ == "__main__":
    sys.exit(main())
