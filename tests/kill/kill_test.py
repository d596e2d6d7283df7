#!/usr/bin/env python3
"""Kills a real headless game with SIGKILL at random moments and checks every next start.

One data folder for the whole run. Each run of the program plays automatic games one after the
other (Play again between them) until it is killed at a random moment; the next start is then
checked against what the previous runs left on disk:

  - the preferences file parses, and nothing was moved aside as damaged;
  - the stored board has no completed row, column or box;
  - the stored high score is at least the stored score, and never goes down (nor below any
    high score a state line has shown);
  - a restored game is exactly the stored one (board, score, high score and hand);
  - a game that ended (a state line said so) never comes back;
  - the replay log saved with the game plays back to exactly the stored board and score.

With --mode daily the runs play the daily challenge instead, and every start also checks that
the classic game's stored values (a saved game set up before the first run) are untouched.

    tests/kill/kill_test.py BRIXA [--count N] [--seed S] [--mode classic|daily]

KILL_COUNT and KILL_SEED in the environment give the defaults of --count (55) and --seed (1).
Exits 1 when any start is inconsistent, 2 when the program cannot be run.
"""

import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

N = 9
GAMES_PER_RUN = 40
# Seconds between the start of a run and its kill; a debug game lasts about half a second.
KILL_AFTER = (0.05, 1.4)


# The stored keys of each mode's game in progress.
KEYS = {
    "classic": {"board": "BOARD", "score": "SCORE", "hand": "BLOCK_SPAWN", "log": "REPLAY_LOG"},
    "daily": {"board": "DAILY_BOARD", "score": "DAILY_SCORE", "hand": "DAILY_HAND",
              "log": "DAILY_REPLAY"},
}
DAILY_DATE = "2026-12-25"
# A classic saved game that the daily runs must leave as it is.
CLASSIC_SAVE = [
    "setpref BOARD text " + ";".join(["1:0:0:0:0:0:0:0:0"] + [":".join(["0"] * 9)] * 8),
    "setpref BLOCK_SPAWN text 1||1",
    "setpref SCORE int 7",
    "setpref HSCORE int 300",
]
CLASSIC_KEYS = ("BOARD", "BLOCK_SPAWN", "SCORE", "HSCORE", "CONTINUE", "Item_1", "Item_2")


def script_text(mode):
    # The loading scene hands over to the main menu; Play shows the board, restored or new.
    if mode == "daily":
        lines = ["wait 2", "click ButtonDaily", "click ButtonDailyPlay", "state"]
    else:
        lines = ["wait 2", "click ButtonPlay", "state"]
    for _ in range(GAMES_PER_RUN):
        lines += ["autoplay 1000", "state", "wait 2", "click ButtonPlayAgain", "state"]
    return "\n".join(lines) + "\n"


def read_prefs(path):
    """The preferences file as {key: value}; raises ValueError when it does not parse."""
    with open(path, "rb") as f:
        data = f.read()
    header = b"brixa-prefs 1\n"
    if not data.startswith(header):
        raise ValueError("bad header")
    pos = len(header)
    values = {}

    def sized(at):
        colon = data.index(b":", at)
        length = int(data[at:colon])
        start = colon + 1
        if start + length > len(data):
            raise ValueError("length past the end")
        return data[start:start + length], start + length

    while True:
        if data.startswith(b"end ", pos):
            end = data.index(b"\n", pos)
            if int(data[pos + 4:end]) != len(values) or end + 1 != len(data):
                raise ValueError("bad end line")
            return values
        kind = data[pos:pos + 2]
        key, pos = sized(pos + 2)
        key = key.decode("utf-8", "replace")
        if key in values:
            raise ValueError("repeated key " + key)
        if kind == b"s ":
            value, pos = sized(pos + 1)
            values[key] = value.decode("utf-8", "replace")
        elif kind in (b"i ", b"f "):
            end = data.index(b"\n", pos)
            text = data[pos + 1:end]
            values[key] = int(text) if kind == b"i " else float(text)
            pos = end
        else:
            raise ValueError("unknown entry type")
        if data[pos:pos + 1] != b"\n":
            raise ValueError("entry not ended by a line feed")
        pos += 1


def parse_board(text):
    """The stored board text as a 9 by 9 grid, or None when it is not one."""
    rows = text.split(";")
    if len(rows) != N:
        return None
    grid = []
    for row in rows:
        items = row.split(":")
        if len(items) != N:
            return None
        try:
            grid.append([int(item) for item in items])
        except ValueError:
            return None
    return grid


def completed_lines(grid):
    found = []
    for r in range(N):
        if all(grid[r][c] != 0 for c in range(N)):
            found.append("row %d" % r)
    for c in range(N):
        if all(grid[r][c] != 0 for r in range(N)):
            found.append("column %d" % c)
    for b in range(9):
        top, left = 3 * (b % 3), 3 * (b // 3)
        if all(grid[top + i][left + j] != 0 for i in range(3) for j in range(3)):
            found.append("box %d" % b)
    return found


def state_lines(path):
    """The complete JSON state lines a run printed before it was killed."""
    states = []
    with open(path, "rb") as f:
        for raw in f.read().split(b"\n")[:-1]:  # the last part may be cut by the kill
            try:
                states.append(json.loads(raw))
            except ValueError:
                pass
    return states


EMPTY_BOARD = ";".join([":".join(["0"] * N)] * N)


def check_log(brixa, work, env, log, board, score):
    """What is wrong with a saved replay log against the saved board and score."""
    path = os.path.join(work, "log.txt")
    with open(path, "w") as f:
        f.write(log)
    result = subprocess.run([brixa, "--headless", "--data-dir", os.path.join(work, "replay"),
                             "--replay", path], capture_output=True, env=env, timeout=120)
    if result.returncode != 0:
        return ["the saved replay log does not play: " + result.stderr.decode()[:200]]
    state = json.loads(result.stdout.decode().strip().splitlines()[-1])
    if state.get("board") != board or state.get("score") != score:
        return ["the saved replay log plays to another board or score than the saved game"]
    return []


def check_start(folder, stored, first_state, ended_boards, best_high, mode="classic"):
    """What is wrong with the data folder and the start that read it (a list of texts)."""
    faults = []
    keys = KEYS[mode]
    aside = [name for name in os.listdir(folder) if ".damaged" in name]
    if aside:
        faults.append("moved aside: " + ", ".join(aside))
    board = stored.get(keys["board"], "")
    score = stored.get(keys["score"], 0)
    high = stored.get("HSCORE", 0)
    grid = parse_board(board) if board else None
    if board and grid is None:
        faults.append("stored board does not parse: %r" % board[:60])
    if grid is not None:
        lines = completed_lines(grid)
        if lines:
            faults.append("stored board has completed lines: " + ", ".join(lines))
    if mode == "classic" and high < score:
        faults.append("stored high score %d below the score %d" % (high, score))
    if mode == "classic" and high < best_high:
        faults.append("stored high score %d went down from %d" % (high, best_high))
    if board and board in ended_boards:
        faults.append("an ended game is stored again")
    if first_state is None:
        return faults
    if mode == "classic" and first_state.get("highScore") != high:
        faults.append("restored high score %s, stored %d" % (first_state.get("highScore"), high))
    if grid is not None:
        if first_state.get("board") != board:
            faults.append("restored board differs from the stored one")
        if first_state.get("score") != score:
            faults.append("restored score %s, stored %d" % (first_state.get("score"), score))
        stored_hand = stored.get(keys["hand"], "")
        if any(stored_hand.split("|")) and "|".join(first_state.get("hand", [])) != stored_hand:
            faults.append("restored hand differs from the stored one")
    else:
        if first_state.get("board") != EMPTY_BOARD or first_state.get("score") != 0:
            faults.append("no stored game, yet the start did not begin a new one")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("brixa")
    parser.add_argument("--count", type=int, default=int(os.environ.get("KILL_COUNT", "55")))
    parser.add_argument("--seed", type=int, default=int(os.environ.get("KILL_SEED", "1")))
    parser.add_argument("--mode", choices=sorted(KEYS), default="classic")
    args = parser.parse_args()
    keys = KEYS[args.mode]
    if not os.access(args.brixa, os.X_OK):
        print("kill test: %s is not a program" % args.brixa, file=sys.stderr)
        return 2

    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="brixa-kill-")
    folder = os.path.join(work, "data")
    os.mkdir(folder)
    script = os.path.join(work, "script")
    with open(script, "w") as f:
        f.write(script_text(args.mode))
    out = os.path.join(work, "out")
    env = dict(os.environ)
    # The game flushes every state line as it prints it, so a kill drops none of them.
    env["ASAN_OPTIONS"] = "detect_leaks=0"
    command = [args.brixa, "--date", DAILY_DATE]
    classic = {}
    if args.mode == "daily":
        # A classic game saved before the daily runs: they must never touch it.
        setup = "\n".join(CLASSIC_SAVE + ["quit"]) + "\n"
        subprocess.run(command + ["--headless", "--data-dir", folder], input=setup.encode(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=True)
        first = read_prefs(os.path.join(folder, "prefs.txt"))
        classic = {key: first.get(key) for key in CLASSIC_KEYS}

    checked = inconsistent = logs = 0
    ended_boards = set()
    best_high = 0
    stored = {}
    started = time.monotonic()
    try:
        for run in range(args.count + 1):
            with open(script) as stdin, open(out, "wb") as stdout:
                process = subprocess.Popen(
                    command + ["--headless", "--seed", str(run + 1), "--data-dir", folder],
                    stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL, env=env)
                time.sleep(rng.uniform(*KILL_AFTER))
                process.send_signal(signal.SIGKILL)
                process.wait()
            states = state_lines(out)
            if run > 0:
                faults = check_start(folder, stored, states[0] if states else None,
                                     ended_boards, best_high, args.mode)
                if stored.get(keys["board"]) and stored.get(keys["log"]):
                    logs += 1
                    faults += check_log(args.brixa, work, env, stored[keys["log"]],
                                        stored[keys["board"]], stored.get(keys["score"], 0))
                checked += 1
                if faults:
                    inconsistent += 1
                    print("kill test: start %d: %s" % (run, "; ".join(faults)), file=sys.stderr)
            for state in states:
                if state.get("gameOver"):
                    ended_boards.add(state.get("board"))
                best_high = max(best_high, state.get("highScore", 0))
            path = os.path.join(folder, "prefs.txt")
            try:
                stored = read_prefs(path) if os.path.exists(path) else {}
            except (ValueError, UnicodeDecodeError) as error:
                print("kill test: after run %d the file does not parse: %s" % (run, error),
                      file=sys.stderr)
                inconsistent += 1
                stored = {}
            if args.mode == "classic":
                best_high = max(best_high, stored.get("HSCORE", 0))
            else:
                changed = [key for key in CLASSIC_KEYS if stored.get(key) != classic[key]]
                if stored and changed:
                    inconsistent += 1
                    print("kill test: run %d changed the classic game's %s"
                          % (run, ", ".join(changed)), file=sys.stderr)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print("kill test (%s): %d restarts checked, %d saved replay logs played, %d inconsistent "
          "(seed %d, %.0f s)" % (args.mode, checked, logs, inconsistent, args.seed,
                                 time.monotonic() - started))
    return 1 if inconsistent else 0


if __name__ == "__main__":
    sys.exit(main())
