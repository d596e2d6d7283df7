#!/usr/bin/env python3
"""Kills a real headless game with SIGKILL at random moments and checks every next start.

One data folder for the whole run. Each run of the program is driven line by line through its
standard input: after every action it prints its state, and the next action is chosen from
that state, so every action is one the game offers at that moment. The actions are the ways a
player changes what is stored: drops, the two items (each bought with a rewarded video), the
continue, Play again, Restart, Home, the sound and theme switches on the menu and in the game,
and going to the background. The run is killed at a random moment; the next start is then
checked against what the previous runs left on disk:

  - the preferences file parses, and nothing was moved aside as damaged;
  - the stored board has no completed row, column or box;
  - the stored high score is at least the stored score, and never goes down (nor below any
    high score a state line has shown);
  - a stored game (board, score, hand, item counts and continue right together) is one the
    game showed, or the one stored before the run: never a mix of two moments, such as an item
    spent with the board from before its use. Only the action the kill cut short may have
    stored a game not shown yet;
  - a restored game is exactly the stored one (board, score, high score and hand);
  - a game that ended (a state line said so) never comes back;
  - the replay log saved with the game plays back to exactly the stored board and score.

With --mode daily the runs play the daily challenge instead (no items, no continue), and every
start also checks that the classic game's stored values (a saved game set up before the first
run) are untouched.

    tests/kill/kill_test.py BRIXA [--count N] [--seed S] [--mode classic|daily]

KILL_COUNT and KILL_SEED in the environment give the defaults of --count (55) and --seed (1).
Exits 1 when any start is inconsistent or a run's driving failed, 2 when the program cannot be
run.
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
import threading
import time

N = 9
# Seconds between the start of a run and its kill.
KILL_AFTER = (0.05, 2.5)
# The start: the loading scene hands over to the main menu, network A is ready to serve
# rewarded videos, and Play shows the board, restored or new.
START = ["wait 2", "ad a init", "frames 2", "click ButtonPlay"]
# The daily's start: the menu's daily button, then its panel's play button.
DAILY_START = ["wait 2", "ad a init", "frames 2", "click ButtonDaily", "click ButtonDailyPlay"]
# A rewarded video on network A watched to the end, once the game has asked for it.
WATCHED = ["ad a rewarded opened", "ad a rewarded reward", "ad a rewarded closed", "frames 2"]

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


def next_actions(state, rng, mode="classic"):
    """The script lines of one action the game offers in this state."""
    if state.get("scene") != "BrixaGame":
        return ["wait 1"]
    rewarded = state["ads"]["a"]["rewarded"]
    lines = []
    if rewarded["ad"] == "none" and rewarded["pending"] > 0:
        lines.append("ad a rewarded loaded")  # keeps a video ready
    ready = rewarded["ad"] == "ready" or bool(lines)
    panels = state.get("panels", [])
    if state.get("popup"):  # the item's question, or a notice: yes, or OK
        return lines + ["click ButtonYes"]
    if "PanelContinue" in panels:
        if ready and rng.random() < 0.7:
            return lines + ["click ButtonContinue"] + WATCHED
        return lines + ["click ButtonNoThanks"]
    if "PanelEndGame" in panels:
        return lines + [rng.choice(["click ButtonPlayAgain", "click ButtonEndHome"])]
    if "PanelPause" in panels:
        return lines + [rng.choice(["click ButtonResume", "click ButtonRestart",
                                    "click ButtonHome"])]
    sound = "On" if state.get("sound") else "Off"
    light = "On" if state.get("light") else "Off"
    if "PanelDaily" in panels:
        return lines + [rng.choice(["click ButtonDailyPlay"] * 3 + ["click ButtonDailyHome"])]
    if "PanelMainMenu" in panels:
        play = "click ButtonDaily" if mode == "daily" else "click ButtonPlay"
        return lines + [rng.choice([play] * 4 + [
            "click ButtonSound" + sound, "click ButtonLight" + light])]
    if "PanelIngame" not in panels or state.get("gameOver"):
        return lines + ["wait 0.5"]  # the end of a game on its way
    choices = [["autoplay 1", "frames 3"]] * 12
    for item in (1, 2) if mode == "classic" else ():
        if state["items"][item - 1] > 0 and ready:
            choices.append(["click ButtonItem%d" % item, "click ButtonYes"] + WATCHED)
    choices += [["click ButtonPause"],
                ["click ButtonSound%sInGame" % sound],
                ["click ButtonLight%sInGame" % light],
                ["background", "frames 1", "foreground", "frames 1"]]
    return lines + rng.choice(choices)


class Run:
    """One run of the program, driven action by action until it is killed."""

    def __init__(self, command, env, kill_after, err_path):
        self.err = open(err_path, "wb")
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self.err, env=env)
        self.killed = False
        self.timer = threading.Timer(kill_after, self.kill)
        self.timer.start()

    def kill(self):
        self.killed = True
        try:
            self.process.send_signal(signal.SIGKILL)
        except ProcessLookupError:
            pass

    def ask(self, lines):
        """Sends the lines and a state command; the state line, or None once the run is over."""
        try:
            self.process.stdin.write(("\n".join(lines + ["state"]) + "\n").encode())
            self.process.stdin.flush()
        except (BrokenPipeError, OSError):
            return None
        raw = self.process.stdout.readline()
        if not raw.endswith(b"\n"):  # the kill cut the line, or the run ended
            return None
        try:
            return json.loads(raw)
        except ValueError:
            return None

    def finish(self):
        """Ends the run; true when the kill ended it, false when the program ended by itself."""
        self.timer.cancel()
        by_kill = self.killed
        self.kill()
        self.process.wait()
        self.err.close()
        return by_kill or self.process.returncode == -signal.SIGKILL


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


def shown_game(state):
    """The stored parts of the game a state line shows."""
    return (state.get("board"), state.get("score"), "|".join(state.get("hand", [])),
            tuple(state.get("items", [])), state.get("canContinue"))


def stored_game(stored, mode="classic"):
    """The same parts as the preferences file holds them (absent keys read as the game reads
    them), or None when no game is stored. A daily has no items and no continue: those parts
    are the ones shown."""
    keys = KEYS[mode]
    if not stored.get(keys["board"], ""):
        return None
    if mode == "daily":
        return (stored[keys["board"]], stored.get(keys["score"], 0), stored.get(keys["hand"], ""))
    return (stored["BOARD"], stored.get("SCORE", 0), stored.get("BLOCK_SPAWN", ""),
            (stored.get("Item_1", 1), stored.get("Item_2", 1)), stored.get("CONTINUE", 0) == 0)


def stored_differs(path, state, mode="classic"):
    """What differs between the game stored now and the game the state line shows on the
    board ("" when they agree, no game is stored or the board is not shown)."""
    if state.get("scene") != "BrixaGame" or "PanelBoard" not in state.get("panels", []):
        return ""
    try:
        stored = read_prefs(path) if os.path.exists(path) else {}
    except (ValueError, UnicodeDecodeError) as error:
        return "the file does not parse: %s" % error
    game = stored_game(stored, mode)
    if game is None:
        return ""
    names = ("board", "score", "hand", "items", "continue right")
    shown = shown_game(state)[:len(game)]
    differs = [name for name, a, b in zip(names, game, shown) if a != b]
    if not differs:
        return ""
    return "the stored game differs from the one shown in its %s (stored %r, shown %r)" % (
        ", ".join(differs), game, shown)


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
    classic = mode == "classic"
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
    if classic and high < score:
        faults.append("stored high score %d below the score %d" % (high, score))
    if classic and high < best_high:
        faults.append("stored high score %d went down from %d" % (high, best_high))
    if board and board in ended_boards:
        faults.append("an ended game is stored again")
    if first_state is None:
        return faults
    if classic and first_state.get("highScore") != high:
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
    err_path = os.path.join(work, "stderr")
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=0"
    env.setdefault("SDL_AUDIODRIVER", "dummy")

    classic = {}
    if args.mode == "daily":
        # A classic game saved before the daily runs: they must never touch it.
        setup = "\n".join(CLASSIC_SAVE + ["quit"]) + "\n"
        subprocess.run([args.brixa, "--headless", "--data-dir", folder], input=setup.encode(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=True)
        first = read_prefs(os.path.join(folder, "prefs.txt"))
        classic = {key: first.get(key) for key in CLASSIC_KEYS}

    checked = inconsistent = failed_runs = actions = logs = 0
    ended_boards = set()
    best_high = 0
    stored = {}
    started = time.monotonic()
    try:
        for run in range(args.count + 1):
            command = [args.brixa, "--headless", "--seed", str(run + 1), "--data-dir", folder,
                       "--date", DAILY_DATE, "--script", "-"]
            session = Run(command, env, rng.uniform(*KILL_AFTER), err_path)
            states = []
            history = []
            lines = DAILY_START if args.mode == "daily" else START
            path = os.path.join(folder, "prefs.txt")
            while True:
                state = session.ask(lines)
                if state is None:
                    break
                states.append(state)
                history.append(lines)
                actions += 1
                # The program waits for its next line: the file holds what this action stored.
                fault = stored_differs(path, state, args.mode)
                if fault:
                    inconsistent += 1
                    print("kill test: run %d, after %r: %s" % (run, lines, fault),
                          file=sys.stderr)
                lines = next_actions(state, rng, args.mode)
            if not session.finish():
                failed_runs += 1
                with open(err_path, "rb") as f:
                    tail = f.read().decode("utf-8", "replace").strip().splitlines()[-3:]
                print("kill test: run %d ended by itself: %s" % (run, " | ".join(tail)),
                      file=sys.stderr)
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

    print("kill test (%s): %d restarts and %d actions checked, %d saved replay logs played, %d "
          "inconsistent, %d runs ended by themselves (seed %d, %.0f s)"
          % (args.mode, checked, actions, logs, inconsistent, failed_runs, args.seed,
             time.monotonic() - started))
    return 1 if inconsistent or failed_runs else 0


if __name__ == "__main__":
    sys.exit(main())
