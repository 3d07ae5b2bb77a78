"""The targets for damaged input: a folder each.

Its `prepare.prg`, if it has one, makes sound files. `use.prg` reads them, and names in a line ".; damaged: a b" those that
an input may replace. An input is one byte that picks among these, and the new contents. A line ".; may loop" says that
the input is a program, which is free to loop or wait until it is told to end. `found/` keeps the inputs that once crashed or
hung the system.
"""
import os
import re
import shutil
import subprocess
from pathlib import Path

HERE = Path(__file__).resolve().parent
# The folder is named as the start directory, so that the station keeps its histories there too.
START_HERE = ".\\"


class Target:
    def __init__(self, folder):
        self.folder = folder
        self.name = folder.name
        program = (folder / "use.prg").read_text()
        self.damaged = re.search(r"(?m)^\.; damaged: (.*)$", program)[1].split()
        self.may_loop = ".; may loop" in program

    def prepare(self, tuvak, directory):
        """Fills a directory with the sound files."""
        shutil.copytree(self.folder, directory, ignore=shutil.ignore_patterns("found"), dirs_exist_ok=True)
        if (directory / "prepare.prg").exists():
            subprocess.run([tuvak, "prepare", START_HERE], cwd=directory, env=os.environ | {"TUVAK_DISPLAY": "none"}, check=True,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)

    def sound_inputs(self, directory):
        return [bytes([index]) + (directory / name).read_bytes() for index, name in enumerate(self.damaged)]

    def found_inputs(self):
        return sorted(self.folder.glob("found/*"))

    def apply(self, data, directory):
        (directory / self.damaged[data[0] % len(self.damaged)]).write_bytes(data[1:])


TARGETS = [Target(path.parent) for path in sorted(HERE.glob("*/use.prg"))]
