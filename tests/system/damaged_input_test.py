#!/usr/bin/python3
"""Damaged files give errors, never a crash or a hang: the inputs that fuzzing has found, and seeded random damage."""
import random
import shutil
import subprocess
import sys

from harness import NO_DISPLAY, ROOT, TUVAK, TuvakTest, main

sys.path.insert(0, str(ROOT / "tests/fuzz"))
from targets import TARGETS  # noqa: E402

RANDOM_INPUTS = 12


def damaged(data, chance):
    data = bytearray(data)
    if chance.random() < 0.2:
        return data[:chance.randrange(1, len(data))]
    for _ in range(chance.randint(1, 4)):
        data[chance.randrange(1, len(data))] = chance.choice([0, 1, 0x7F, 0x80, 0xFF, chance.randrange(256)])
    return data


class DamagedInput(TuvakTest):
    def use(self, target, data):
        work = self.dir / "work"
        shutil.rmtree(work, ignore_errors=True)
        shutil.copytree(self.dir / target.name, work)
        target.apply(data, work)
        environment = NO_DISPLAY | {"TUVAK_CONFINE": str(work), "TUVAK_RETRY_PAUSE": "0"}
        return subprocess.run([TUVAK, "use"], cwd=work, env=environment, stdin=subprocess.DEVNULL, capture_output=True,
                              encoding="utf-8", errors="replace", timeout=60)

    def assert_survives(self, target, data):
        result = self.use(target, data)
        self.assertIn(result.returncode, (0, 1), result.stderr)
        self.assertNotRegex(result.stderr, "Sanitizer|runtime error:")

    def test_targets(self):
        chance = random.Random(588)
        for target in TARGETS:
            target.prepare(TUVAK, self.dir / target.name)
            sound = target.sound_inputs(self.dir / target.name)
            with self.subTest(f"{target.name}, undamaged"):
                self.assertIn("all read", self.use(target, sound[0]).stdout)
            for path in target.found_inputs():
                with self.subTest(f"{target.name}, {path.name}"):
                    self.assert_survives(target, path.read_bytes())
            for number in range(RANDOM_INPUTS):
                with self.subTest(f"{target.name}, random {number}"):
                    self.assert_survives(target, damaged(chance.choice(sound), chance))


main()
