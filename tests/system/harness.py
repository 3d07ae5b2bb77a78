"""Runs programs through the real binary, whose path is the first argument of the test script."""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TUVAK = str(Path(sys.argv[1]).resolve())
ROOT = Path(__file__).resolve().parents[2]
NO_DISPLAY = {name: value for name, value in os.environ.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY")}
# A sanitizer's report must not pass for an error that the program has shown, which ends it with 1.
for sanitizer in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
    NO_DISPLAY[sanitizer] = "exitcode=99:" + os.environ.get(sanitizer, "")


class TuvakTest(unittest.TestCase):
    """Each test has its own scratch directory, `self.dir`."""

    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="tuvak-")
        self.addCleanup(scratch.cleanup)
        self.dir = Path(scratch.name)
        # The user's folders for histories and work files are the test's own, and every run of the binary sees them.
        own = tempfile.TemporaryDirectory(prefix="tuvak-user-")
        self.addCleanup(own.cleanup)
        NO_DISPLAY.update(XDG_STATE_HOME=f"{own.name}/state", XDG_RUNTIME_DIR=f"{own.name}/run")
        Path(NO_DISPLAY["XDG_RUNTIME_DIR"]).mkdir(mode=0o700)
        self.state = Path(NO_DISPLAY["XDG_STATE_HOME"]) / "tuvak"

    def write(self, name, text):
        (self.dir / name).write_text(text, encoding="utf-8")

    def start(self, *arguments, env=None):
        """Starts the binary without a display and returns the process."""
        return subprocess.Popen([TUVAK, *arguments], cwd=self.dir, env=NO_DISPLAY | (env or {}), encoding="utf-8",
                                errors="replace", stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def attempt(self, program, keys="", env=None, name="main", timeout=600):
        """Runs a program text, whatever comes of it, and returns the finished process."""
        self.write(f"{name}.prg", program)
        return subprocess.run([TUVAK, name], cwd=self.dir, env=NO_DISPLAY | (env or {}), input=keys, encoding="utf-8",
                              errors="replace", capture_output=True, timeout=timeout)

    def output_of(self, program, **options):
        """Runs a program text that must succeed and returns what it printed."""
        result = self.attempt(program, **options)
        self.assertEqual((result.returncode, result.stderr), (0, ""), result.stdout)
        return result.stdout


def main():
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]])
