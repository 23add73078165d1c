#!/usr/bin/env python3
"""Resident size of the headless desktop game over two hours of play on its virtual clock.

Starts the game server on a free loopback port and the headless game against it, as a
registered player in the middle of a raising run with every tutorial done, for two hours of
game time with a scripted player: two taps a game second sweeping over the grill (meats are
taken as they lie there) and every eighth tap up the middle of the screen (dialogs, balloons,
the battle). The game runs as fast as it can; its log names the game time of each tap, and
the resident size (VmRSS) is read from /proc as the taps go by.

Prints the peak resident size up to the end of each hour (the kernel's high-water mark, so
that short peaks between samples count) and the size at the end of each, and fails when
a peak reaches 150 MiB or the second hour ends more than 2 MiB above the first. The size is
read only while the game runs (not from its exited, unreaped process); an hour without a
reading, or a running game that reads no size or 0, fails the run.

With HOURS above 2 it plays that long and the check compares the last hour with the first.
The resident size at every half hour of game time is printed too.

However the run ends (a failed reading, an error, Ctrl-C or SIGTERM), the game and the server
are stopped and their folder is removed; a failure quotes the end of the game's log.

    bench/memory/hours_rss.py [BUILD_DIR [HOURS]]        (defaults: build 2)
"""
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(ROOT, "build")
HOUR = 3600
HOURS = int(sys.argv[2]) if len(sys.argv) > 2 else 2
LIMIT_MIB = 150
GROWTH_MIB = 2
START_TIME = 1700000000


def memory_kib(pid):
    """(VmRSS, VmHWM) of a running process, or None once it has exited: a zombie (exited, not
    yet reaped) has no memory left to read, and reading it as 0 would hide any growth."""
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            fields[key] = value.split()
    if not fields.get("State") or fields["State"][0] in ("Z", "X"):
        return None
    try:
        rss, high_water = int(fields["VmRSS"][0]), int(fields["VmHWM"][0])
    except (KeyError, IndexError, ValueError):
        sys.exit(f"hours_rss: no resident size in /proc/{pid}/status of the running game")
    if rss <= 0 or high_water <= 0:
        sys.exit(f"hours_rss: the running game reads {rss} KiB resident, {high_water} KiB at most")
    return rss, high_water


def taps(seconds):
    args, k, t = [], 0, 2.0
    while t < seconds:
        x, y = 90 + (k * 97) % 460, 110 + (k * 61) % 140
        if k % 8 == 7:
            x, y = 320, 300 + (k * 37) % 400
        args += ["--tap", f"{x},{y}@{t:.2f}"]
        k += 1
        t += 0.5
    return args


def stop(process):
    """Ends a process we started, if it still runs, and reaps it, within seconds whatever state
    its Popen is in: this works on the process id alone, since a Popen.poll() cut short by an
    exception can leave the Popen's lock held, and its wait() would then block for ever."""
    if process is None or process.returncode is not None:
        return
    for sig, seconds in ((signal.SIGTERM, 10), (signal.SIGKILL, 10)):
        try:
            os.kill(process.pid, sig)
        except ProcessLookupError:
            pass  # gone already; reaped below, or by the Popen itself
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                pid, status = os.waitpid(process.pid, os.WNOHANG)
            except ChildProcessError:
                return  # reaped already
            if pid:
                process.returncode = os.waitstatus_to_exitcode(status)
                return
            time.sleep(0.02)


class Stopped(Exception):
    """Ctrl-C or SIGTERM, raised where the run looks for it."""


stop_signal = []


def on_stop_signal(signum, _frame):
    # Only noted: an exception raised from a handler could cut any call short, a Popen's
    # poll() among them. The run looks for it at every step that can take long.
    stop_signal.append(signum)


def check_stop_signal():
    if stop_signal:
        raise Stopped()


def log_tail(path, lines=20):
    """The end of a log, for a failure message (the log goes with the run's folder)."""
    try:
        with open(path, errors="replace") as log:
            tail = log.readlines()[-lines:]
    except OSError:
        return ""
    return "\nlast lines of the game's log:\n" + "".join(tail)


def main():
    subprocess.run(["cmake", "--build", BUILD, "-j", str(os.cpu_count()), "--target", "desktop_game",
                    "game_server", "game_resources"], check=True, stdout=subprocess.DEVNULL)
    # Ctrl-C and SIGTERM end the run through the clean-up below.
    signal.signal(signal.SIGINT, on_stop_signal)
    signal.signal(signal.SIGTERM, on_stop_signal)
    work = tempfile.mkdtemp(prefix="hours_rss-")
    server = game = None
    try:
        data = os.path.join(work, "data")
        os.makedirs(data)
        shutil.copy(os.path.join(BUILD, "resources", "save_data.sqlite"), data)
        server_log = open(os.path.join(work, "server.log"), "w+")
        server = subprocess.Popen([os.path.join(BUILD, "server", "game_server"), "--host", "127.0.0.1", "--port", "0",
                                   "--db", os.path.join(work, "players.sqlite")], stdout=server_log,
                                  stderr=subprocess.STDOUT)
        port = None
        for _ in range(100):
            server_log.seek(0)
            found = re.search(r"listening on 127\.0\.0\.1:(\d+)", server_log.read())
            if found:
                port = found.group(1)
                break
            check_stop_signal()
            time.sleep(0.1)
        if not port:
            sys.exit("hours_rss: the game server did not start")
        # Registered through the server, so that the game finds its id there.
        check_stop_signal()
        out = subprocess.run(["curl", "-s", "--max-time", "10", "-d", "uuid=6d656d6f-7279-4a72-a56e-686f75727331&version=1.0&os=Android&lang=ja",
                              f"http://127.0.0.1:{port}/api/create_player.php"], capture_output=True, text=True)
        try:
            player_id = int(out.stdout.strip())
        except ValueError:
            sys.exit(f"hours_rss: the server's reply to the registration is no player id: {out.stdout!r}")
        if player_id < 0:
            sys.exit(f"hours_rss: the server refused the registration ({player_id})")
        with sqlite3.connect(os.path.join(data, "save_data.sqlite")) as db:
            db.execute("INSERT INTO player_state (uuid, id, bring_up_now, bring_up_count, tutorial_grill_done, "
                       "tutorial_journey_done, tutorial_tv_done, tutorial_unlock_done, game_play_time) "
                       "VALUES ('6d656d6f-7279-4a72-a56e-686f75727331', ?, 1, 1, 1, 1, 1, 1, ?)", (player_id, START_TIME))

        game_log_path = os.path.join(work, "game.log")
        game_log = open(game_log_path, "w")
        command = [os.path.join(BUILD, "desktop", "game"), "--headless", "--data-dir", data, "--server",
                   f"http://127.0.0.1:{port}/", "--seconds", str(HOURS * HOUR)] + taps(HOURS * HOUR)
        began = time.monotonic()
        game = subprocess.Popen(command, stdout=game_log, stderr=subprocess.STDOUT)
        peak = [0] * HOURS
        at_end = [0] * HOURS
        half_hours = []
        first_rss = None
        reader = open(game_log_path)
        game_time = 0.0
        tap_time = re.compile(r"^tap: .* at ([0-9.]+) s$")
        while game.poll() is None:
            check_stop_signal()
            for line in reader.readlines():
                found = tap_time.match(line.strip())
                if found:
                    game_time = float(found.group(1))
            try:
                # The kernel's high-water mark catches peaks between two samples.
                memory = memory_kib(game.pid)
            except OSError:
                memory = None
            if memory is None:  # it has just exited: the loop ends at the next poll
                time.sleep(0.02)
                continue
            rss, high_water = memory
            if first_rss is None and game_time > 5:
                first_rss = rss
            hour = min(int(game_time // HOUR), HOURS - 1)
            if game_time >= (len(half_hours) + 1) * HOUR / 2:
                half_hours.append(rss)
            peak[hour] = max(peak[hour], high_water)
            at_end[hour] = rss
            time.sleep(0.02)
        wall = time.monotonic() - began
        if game.returncode != 0:
            sys.exit(f"hours_rss: the game ended with {game.returncode}{log_tail(game_log_path)}")
        # Every figure the check compares must come from a reading of the running game.
        unread = [f"hour {h + 1}" for h in range(HOURS) if peak[h] <= 0 or at_end[h] <= 0]
        if first_rss is None:
            unread.insert(0, "after the boot")
        if unread:
            sys.exit(f"hours_rss: no resident size read {', '.join(unread)}{log_tail(game_log_path)}")
        with sqlite3.connect(os.path.join(data, "save_data.sqlite")) as db:
            prey, stage, money = db.execute("SELECT prey_count, current_stage, virtual_money FROM player_state").fetchone()
        with open(game_log_path) as log:
            scenes = sum(1 for line in log if line.startswith("scene: ") and "Transition" not in line)
        mib = lambda kib: kib / 1024.0
        print(f"{HOURS} hours of play in {wall:.1f} s ({HOURS * HOUR / wall:.0f} x real time); "
              f"meats taken {prey}, stage {stage}, points {money}, screens shown {scenes}")
        print(f"resident size: after the boot {mib(first_rss):.1f} MiB; " + "; ".join(
            f"hour {h + 1} peak so far {mib(peak[h]):.1f} MiB, at its end {mib(at_end[h]):.1f} MiB" for h in range(HOURS)))
        print("at each half hour: " + ", ".join(f"{mib(r):.1f}" for r in half_hours) + " MiB")
        ok = max(peak) < LIMIT_MIB * 1024 and at_end[-1] - at_end[0] <= GROWTH_MIB * 1024
        print("within the limits" if ok else "OVER THE LIMITS")
        return 0 if ok else 1
    except Stopped:
        return 128 + stop_signal[0]
    finally:
        # A further signal is only noted, so nothing cuts the clean-up short.
        try:
            stop(game)
        finally:
            stop(server)
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
