#!/usr/bin/env python3
"""The scripts around the game: scripts/play hands the game's --check and --help to the game
alone, scripts/play and scripts/test take JOBS, and bench/memory/hours_rss.py stops the game
and removes its folder however it ends.

    test_scripts.py PROJECT_SOURCE_DIR DESKTOP_GAME GAME_SERVER RESOURCE_DIR DEFAULT_SERVER [unittest options]

Each script runs from a copy in a scratch tree whose build folder holds the real game and
stand-ins for what the case must not start: a `cmake` that only notes its arguments, a
`scripts/setup` that does nothing, a game server that notes its start.
"""
import importlib.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SOURCE_DIR, DESKTOP_GAME, GAME_SERVER, RESOURCE_DIR, DEFAULT_SERVER = [os.path.abspath(a) for a in sys.argv[1:5]] + [
    sys.argv[5]]
del sys.argv[1:6]


def write_program(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("#!/usr/bin/env bash\n" + text)
    os.chmod(path, 0o755)


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return None


class ScratchTree(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="scripts-test-")
        self.root = os.path.join(self.tmp, "tree")
        self.bin = os.path.join(self.tmp, "bin")
        self.cmake_log = os.path.join(self.tmp, "cmake.log")
        self.setup_log = os.path.join(self.tmp, "setup.log")
        for name in ("play", "test", "jobs"):
            dest = os.path.join(self.root, "scripts", name)
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            shutil.copy2(os.path.join(SOURCE_DIR, "scripts", name), dest)
        write_program(os.path.join(self.root, "scripts", "setup"), f'echo setup >> "{self.setup_log}"\n')
        write_program(os.path.join(self.bin, "cmake"), f'echo "$*" >> "{self.cmake_log}"\n')
        self.env = {k: v for k, v in os.environ.items() if k not in ("JOBS", "XDG_DATA_HOME", "DISPLAY",
                                                                      "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        self.env["PATH"] = self.bin + os.pathsep + self.env.get("PATH", "")
        self.env["HOME"] = os.path.join(self.tmp, "home")
        self.env["SDL_AUDIODRIVER"] = "dummy"

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def run_script(self, name, args, **env):
        return subprocess.run(["bash", os.path.join(self.root, "scripts", name)] + args, cwd=self.tmp,
                              env={**self.env, **env}, capture_output=True, text=True, timeout=120)


class PlayScriptTest(ScratchTree):
    def setUp(self):
        super().setUp()
        build = os.path.join(self.root, "build")
        os.makedirs(os.path.join(build, "desktop"))
        open(os.path.join(build, "CMakeCache.txt"), "w").close()
        os.symlink(DESKTOP_GAME, os.path.join(build, "desktop", "game"))
        # A server that notes its start and names a closed loopback port: the game then runs
        # against nothing, which is enough for a short headless run.
        self.server_log = os.path.join(self.tmp, "server-started")
        write_program(os.path.join(build, "server", "game_server"),
                      f'echo "$*" >> "{self.server_log}"\necho "listening on 127.0.0.1:9 (stand-in)"\nexec sleep 60\n')
        self.data = os.path.join(self.tmp, "save")

    def test_the_games_check_and_help_start_no_server_and_make_nothing(self):
        cases = [
            (["--check", "--data-dir", self.data], 0, self.data + "/\n"),
            (["--data-dir", self.data, "--check"], 0, self.data + "/\n"),
            (["--check"], 0, os.path.join(self.env["HOME"], ".local/share/grill_girl/") + "\n"),
            (["--help"], 0, "usage:"),
            (["-h", "--data-dir", self.data], 0, "usage:"),
            (["--check", "--size", "0x0"], 2, "usage:"),
        ]
        for args, status, output in cases:
            with self.subTest(args=args):
                r = self.run_script("play", ["--"] + args)
                self.assertEqual(r.returncode, status, r.stdout + r.stderr)
                self.assertIn(output, r.stdout + r.stderr)
                if output.endswith("\n"):
                    self.assertEqual(r.stdout, output)
                self.assertIsNone(read(self.server_log), "a server was started")
                self.assertFalse(os.path.exists(self.data), "the data directory was made")
                self.assertFalse(os.path.exists(self.env["HOME"]), "the default data directory was made")

    def test_an_options_value_that_reads_like_check_is_no_check(self):
        # "--check" here is the screenshot's file name: the game is played, with its server.
        r = self.run_script("play", ["--", "--data-dir", self.data, "--headless", "--seconds", "0.5",
                                     "--screenshot", "--check"])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIsNotNone(read(self.server_log))
        self.assertTrue(os.path.isfile(os.path.join(self.tmp, "--check")))
        self.assertTrue(os.path.isdir(os.path.join(self.data, "logs")))

    def test_the_game_names_its_default_server_and_needs_one(self):
        r = self.run_script("play", ["--", "--help"])
        self.assertIn(DEFAULT_SERVER, r.stdout)
        self.assertIn("--headless too, needs a game server", r.stdout)

    def test_jobs_sets_how_many_jobs_the_build_runs(self):
        cases = [({"JOBS": "3"}, "-j 3"), ({"JOBS": "007"}, "-j 7"), ({"JOBS": ""}, f"-j {os.cpu_count()}"),
                 ({}, f"-j {os.cpu_count()}")]
        for env, expected in cases:
            with self.subTest(env=env):
                if os.path.exists(self.cmake_log):
                    os.remove(self.cmake_log)
                r = self.run_script("play", ["--", "--check", "--data-dir", self.data], **env)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn(expected, read(self.cmake_log))


class JobsTest(ScratchTree):
    def test_a_bad_jobs_stops_either_script_before_it_does_anything(self):
        for script in ("play", "test"):
            for jobs in ("0", "00", "-2", "abc", "2x", "1.5", " 4"):
                with self.subTest(script=script, jobs=jobs):
                    r = self.run_script(script, [], JOBS=jobs)
                    self.assertEqual(r.returncode, 2, r.stdout + r.stderr)
                    self.assertEqual(r.stderr, f"{script}: JOBS must be a positive whole number "
                                               f"(how many jobs run at once), not '{jobs}'\n")
                    self.assertIsNone(read(self.setup_log), "setup ran")
                    self.assertIsNone(read(self.cmake_log), "cmake ran")


class TestScriptJobsTest(ScratchTree):
    """scripts/test with stand-ins for cmake and ctest: it builds and tests nothing, but each
    call says how many jobs it was given."""

    def setUp(self):
        super().setUp()
        self.ctest_log = os.path.join(self.tmp, "ctest.log")
        write_program(os.path.join(self.bin, "ctest"), f'echo "$*" >> "{self.ctest_log}"\n')
        # The stand-in cmake makes no build folder; the script tests in the two it builds whole.
        for build in ("build", "build-san"):
            os.makedirs(os.path.join(self.root, build))

    def test_jobs_sets_how_many_jobs_every_build_and_test_run_takes(self):
        cases = [({"JOBS": "3"}, 3), ({"JOBS": "007"}, 7), ({"JOBS": ""}, os.cpu_count()), ({}, os.cpu_count())]
        for env, jobs in cases:
            with self.subTest(env=env):
                for log in (self.cmake_log, self.ctest_log):
                    if os.path.exists(log):
                        os.remove(log)
                r = self.run_script("test", [], **env)
                builds = [line for line in (read(self.cmake_log) or "").splitlines() if line.startswith("--build")]
                tests = (read(self.ctest_log) or "").splitlines()
                # The normal build, the sanitizers', ThreadSanitizer's and the fuzz targets'; the
                # first two are tested.
                self.assertEqual(len(builds), 4, r.stdout + r.stderr)
                self.assertEqual(len(tests), 2, r.stdout + r.stderr)
                for line in builds + tests:
                    self.assertIn(f" -j {jobs} ", f" {line} ", line)


class HoursRssTest(ScratchTree):
    """hours_rss.py against the real game server, with a stand-in game that runs until it is
    stopped (or ends at once) and notes its process id."""

    def setUp(self):
        super().setUp()
        self.build = os.path.join(self.tmp, "build")
        os.makedirs(os.path.join(self.build, "server"))
        os.symlink(GAME_SERVER, os.path.join(self.build, "server", "game_server"))
        os.symlink(RESOURCE_DIR, os.path.join(self.build, "resources"))
        self.game_pid = os.path.join(self.tmp, "game.pid")
        self.scratch = os.path.join(self.tmp, "scratch")
        os.makedirs(self.scratch)

    def start(self, game):
        write_program(os.path.join(self.build, "desktop", "game"), f'echo $$ > "{self.game_pid}"\n' + game)
        return subprocess.Popen([sys.executable, os.path.join(SOURCE_DIR, "bench", "memory", "hours_rss.py"),
                                 self.build, "1"], env={**self.env, "TMPDIR": self.scratch},
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def game_started(self, run):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            text = read(self.game_pid)
            if text and text.strip():
                return int(text)
            if run.poll() is not None:
                break
            time.sleep(0.02)
        self.fail("the game was not started: " + "".join(run.communicate()))

    @staticmethod
    def alive(pid):
        try:
            with open(f"/proc/{pid}/status") as status:
                return not any(line.startswith("State:") and line.split()[1] in ("Z", "X") for line in status)
        except OSError:
            return False

    def finish(self, run):
        _out, err = run.communicate(timeout=60)
        return run.returncode, err

    def left_running(self):
        """Processes still running from this case's tree (the game server names its database
        in the run's folder)."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    command = f.read().decode(errors="replace")
            except OSError:
                continue
            if self.tmp in command and self.alive(int(entry)):
                found.append(int(entry))
        return found

    def assert_cleaned_up(self, pid):
        # Stopped and reaped before the script ended: not left to the system to collect.
        left = [p for p in set(self.left_running() + [pid]) if self.alive(p)]
        for p in left:
            os.kill(p, signal.SIGKILL)
        self.assertEqual(left, [], "the game or the server still ran")
        self.assertEqual(os.listdir(self.scratch), [], "the run's folder is left")

    def test_ctrl_c_or_sigterm_stops_the_game_and_removes_its_folder(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                if os.path.exists(self.game_pid):
                    os.remove(self.game_pid)
                run = self.start("exec sleep 120\n")
                pid = self.game_started(run)
                run.send_signal(sig)
                status, err = self.finish(run)
                self.assertNotEqual(status, 0, err)
                self.assert_cleaned_up(pid)

    def test_a_failed_run_stops_everything_and_quotes_the_games_log(self):
        run = self.start('echo "the stand-in game gives up"\nexit 3\n')
        pid = self.game_started(run)
        status, err = self.finish(run)
        self.assertNotEqual(status, 0)
        self.assertIn("the game ended with 3", err)
        self.assertIn("the stand-in game gives up", err)
        self.assert_cleaned_up(pid)

    def test_stopping_a_process_ends_whatever_state_its_popen_is_in(self):
        # A Popen whose lock is held, as when an exception cut its poll() short: its own wait()
        # would block for ever.
        argv, sys.argv = sys.argv, ["hours_rss.py"]
        try:
            module = importlib.util.spec_from_file_location(
                "hours_rss", os.path.join(SOURCE_DIR, "bench", "memory", "hours_rss.py"))
            hours_rss = importlib.util.module_from_spec(module)
            module.loader.exec_module(hours_rss)
        finally:
            sys.argv = argv
        process = subprocess.Popen(["sleep", "60"])
        self.addCleanup(lambda: self.alive(process.pid) and os.kill(process.pid, signal.SIGKILL))
        if not hasattr(process, "_waitpid_lock"):
            self.skipTest("this Python's Popen has no lock of its own")
        self.assertTrue(process._waitpid_lock.acquire(blocking=False))
        stopping = threading.Thread(target=hours_rss.stop, args=(process,), daemon=True)
        stopping.start()
        stopping.join(timeout=30)
        self.assertFalse(stopping.is_alive(), "stop() still waits")
        self.assertFalse(self.alive(process.pid), "the process still runs")
        with self.assertRaises(ChildProcessError, msg="the process was not reaped"):
            os.waitpid(process.pid, os.WNOHANG)


if __name__ == "__main__":
    unittest.main()
