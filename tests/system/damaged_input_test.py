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
PROGRAM_SECONDS = 2
HANG_SECONDS = 60
ENDED_ON_REQUEST = 143


def damaged(data, chance):
    data = bytearray(data)
    if chance.random() < 0.2:
        return data[:chance.randrange(1, len(data))]
    for _ in range(chance.randint(1, 4)):
        data[chance.randrange(1, len(data))] = chance.choice([0, 1, 0x7F, 0x80, 0xFF, chance.randrange(256)])
    return data


class DamagedInput(TuvakTest):
    def use(self, target, data, patience=HANG_SECONDS):
        work = self.dir / "work"
        shutil.rmtree(work, ignore_errors=True)
        shutil.copytree(self.dir / target.name, work)
        target.apply(data, work)
        # The target's folder is the certificate folder as well, as it is for the fuzzer.
        environment = NO_DISPLAY | {"TUVAK_CONFINE": str(work), "TUVAK_RETRY_PAUSE": "0", "TUVAK_CERTS": str(work)}
        process = subprocess.Popen([TUVAK, "use"], cwd=work, env=environment, stdin=subprocess.DEVNULL, encoding="utf-8",
                                   errors="replace", stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            output = process.communicate(timeout=patience)
        except subprocess.TimeoutExpired:
            process.terminate()  # if it does not heed this, the signal ends it a few seconds later
            output = process.communicate()
        return subprocess.CompletedProcess(process.args, process.returncode, *output)

    def assert_survives(self, target, data):
        result = self.use(target, data, PROGRAM_SECONDS if target.may_loop else HANG_SECONDS)
        self.assertIn(result.returncode, (0, 1, ENDED_ON_REQUEST) if target.may_loop else (0, 1), result.stderr)
        self.assertNotRegex(result.stderr, "Sanitizer|runtime error:")

    def test_confinement(self):
        work = self.dir / "work"
        work.mkdir()
        self.write("outside.txt", "leaked\n")
        for statement in ("cmd touch ../made", "exe touch ../made", ".open ../made", "md ../made", "del ../outside.txt",
                          "pip ../made=main.prg", ".openr ../outside.txt\n.read t\n;'t'", "cd ..\n.open made",
                          't:=dll("libc.so.6","puts","leaked")'):
            with self.subTest(statement):
                (work / "main.prg").write_text(f".es\n{statement}\nbye\n")
                result = subprocess.run([TUVAK, "main"], cwd=work, env=NO_DISPLAY | {"TUVAK_CONFINE": str(work)},
                                        stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
                self.assertNotIn(b"leaked", result.stdout)
                self.assertEqual(sorted(path.name for path in self.dir.iterdir()), ["outside.txt", "work"])

    def test_targets(self):
        chance = random.Random(588)
        for target in TARGETS:
            target.prepare(TUVAK, self.dir / target.name)
            sound = target.sound_inputs(self.dir / target.name)
            with self.subTest(f"{target.name}, undamaged"):
                result = self.use(target, sound[0])
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertIn("all read", result.stdout)
            for path in target.found_inputs():
                with self.subTest(f"{target.name}, {path.name}"):
                    self.assert_survives(target, path.read_bytes())
            for number in range(RANDOM_INPUTS):
                with self.subTest(f"{target.name}, random {number}"):
                    self.assert_survives(target, damaged(chance.choice(sound), chance))


main()
