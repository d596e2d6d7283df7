#!/usr/bin/env python3
"""Records seeded games and replays each one in a fresh process: the final states must match.

Each game is played by a real headless brixa driven line by line through its standard input
(the kill test's player: drops, both items bought with rewarded videos, the continue, pause,
restart, home, the switches, the background). A share of the games is the daily challenge, and
a share is quit half way and finished by a second process that restores it. When the game's end
panel shows, the replay the game kept in its data folder is played by `brixa --headless
--replay` in a new process, and its final state (board, score, hand, game over) is compared
with the one the game showed.

    tests/replay/differential_test.py BRIXA [--games N] [--seed S] [--jobs J]

Prints one line per mismatch and a summary ("200 of 200 replays match"); exits 1 on any
mismatch or failed game, 2 when the program cannot be run.
"""

import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kill"))
from kill_test import DAILY_START, START, next_actions  # noqa: E402

COMPARED = ("board", "score", "hand", "gameOver")
# A game that has not ended after this many actions counts as failed (the player always ends).
MAX_ACTIONS = 5000
DATE = "2026-12-25"


class Session:
    """One headless run of the program, driven line by line."""

    def __init__(self, brixa, folder, seed, env):
        self.process = subprocess.Popen(
            [brixa, "--headless", "--seed", str(seed), "--data-dir", folder, "--date", DATE,
             "--script", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, env=env)

    def ask(self, lines):
        self.process.stdin.write(("\n".join(lines + ["state"]) + "\n").encode())
        self.process.stdin.flush()
        raw = self.process.stdout.readline()
        return json.loads(raw) if raw.endswith(b"\n") else None

    def quit(self):
        self.process.stdin.write(b"quit\n")
        self.process.stdin.flush()
        self.process.communicate(timeout=120)

    def error(self):
        self.process.kill()
        return self.process.communicate()[1].decode("utf-8", "replace").strip()[-300:]


def replay_figures(text):
    """(drops, items used, continues, bytes) of a replay text."""
    lines = text.splitlines()[5:]
    drops = sum(1 for line in lines if line[:1].isdigit())
    items = sum(1 for line in lines if line.startswith("i "))
    continues = sum(1 for line in lines if line == "c")
    return drops, items, continues, len(text.encode())


def play(brixa, work, env, index, seed):
    """Plays game `index`; returns (kind, fault or None, figures of its replay)."""
    rng = random.Random(seed * 1000 + index)
    mode = "daily" if index % 4 == 1 else "classic"
    restore = index % 3 == 2
    kind = mode + (" restored" if restore else "")
    folder = os.path.join(work, "game%d" % index)
    os.mkdir(folder)
    start = DAILY_START if mode == "daily" else START
    session = Session(brixa, folder, seed * 1000 + index, env)
    quit_after = rng.randint(5, 60) if restore else -1
    lines, drops, final = start, 0, None
    for _ in range(MAX_ACTIONS):
        state = session.ask(lines)
        if state is None:
            return kind, "the game stopped: " + session.error(), None
        panels = state.get("panels", [])
        if "PanelEndGame" in panels and state.get("gameOver"):
            final = state
            break
        lines = next_actions(state, rng, mode)
        # The end panel's buttons start another game: the first game's end is what is compared.
        lines = [line for line in lines if line not in ("click ButtonPlayAgain",)]
        if "autoplay 1" in lines:
            drops += 1
            if drops == quit_after:
                session.quit()
                session = Session(brixa, folder, seed * 1000 + index + 500000, env)
                lines = start
    else:
        return kind, "no end after %d actions" % MAX_ACTIONS, None
    session.quit()

    replays = os.path.join(folder, "Replays")
    with open(os.path.join(replays, "index")) as f:
        latest = os.path.join(replays, "replay-%02d.txt" % ((int(f.read()) - 1) % 20))
    with open(latest) as f:
        figures = replay_figures(f.read())
    result = subprocess.run([brixa, "--headless", "--data-dir", os.path.join(work, "r%d" % index),
                             "--replay", latest], capture_output=True, env=env, timeout=300)
    if result.returncode != 0:
        return kind, "the replay does not play: " + result.stderr.decode()[-300:], figures
    replayed = json.loads(result.stdout.decode().strip().splitlines()[-1])
    differs = [key for key in COMPARED if replayed.get(key) != final.get(key)]
    if differs:
        return kind, "the replay ends with another %s (%s)" % (
            ", ".join(differs), "; ".join("%r != %r" % (replayed.get(k), final.get(k))
                                         for k in differs)), figures
    return kind, None, figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("brixa")
    parser.add_argument("--games", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    if not os.access(args.brixa, os.X_OK):
        print("differential test: %s is not a program" % args.brixa, file=sys.stderr)
        return 2
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=0"
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    work = tempfile.mkdtemp(prefix="brixa-replays-")
    kinds = {}
    matched = drops = items = continues = 0
    largest = (0, 0)
    try:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(lambda i: play(args.brixa, work, env, i, args.seed),
                                    range(args.games)))
        for index, (kind, fault, figures) in enumerate(results):
            kinds[kind] = kinds.get(kind, 0) + 1
            if figures:
                drops += figures[0]
                items += figures[1]
                continues += figures[2]
                largest = max(largest, (figures[3], figures[0]))
            if fault:
                print("differential test: game %d (%s): %s" % (index, kind, fault),
                      file=sys.stderr)
            else:
                matched += 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("differential test: %d of %d replays match (%s; %d drops, %d items used, %d "
          "continues; the largest replay %d bytes for %d drops; seed %d)" % (
              matched, args.games, ", ".join("%d %s" % (n, k) for k, n in sorted(kinds.items())),
              drops, items, continues, largest[0], largest[1], args.seed))
    return 0 if matched == args.games else 1


if __name__ == "__main__":
    sys.exit(main())
