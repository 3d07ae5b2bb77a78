#!/usr/bin/python3
"""The command line, station numbers and the configuration file."""
import os
import shutil
import subprocess
from pathlib import Path

from harness import NO_DISPLAY, ROOT, TUVAK, TuvakTest, main


def columns(**settings):
    """A line of the configuration from its columns: columns(c36="+", c39="30")."""
    line = [" "] * 70
    for name, text in settings.items():
        line[int(name[1:]):int(name[1:]) + len(text)] = text
    return "".join(line)


def configuration(first=columns(c0="V"), switches=columns(c6="+")):
    return f"; colours\n<017>,<007>\n/\n{first}\n{columns(c0='-')}\n{switches}\n"


class StartUp(TuvakTest):
    def tuvak(self, *arguments):
        return subprocess.run([TUVAK, *arguments], cwd=self.dir, env=NO_DISPLAY, input="", capture_output=True,
                              encoding="utf-8", timeout=60)

    def test_bye_leaves_nothing_behind(self):
        self.assertEqual(self.output_of("bye\n"), "")
        self.assertEqual([path.name for path in self.dir.iterdir()], ["main.prg"])

    def test_arguments_reach_the_program(self):
        self.write("show.prg", ".es\n;['p0']['p1']\nbye\n")
        for arguments, shown in [(["one", "42"], "[one][42]"), (["@two", "words@", "x", "{7}"], "[two words][x]"),
                                 (["one", "two", ".\\"], "[one][two]")]:
            with self.subTest(arguments):
                self.assertEqual(self.tuvak("show", *arguments).stdout.strip(), shown)

    def test_a_taken_station_number_steps_down(self):
        self.write("hold.prg", ";ready\n;\n")
        self.write("fail.prg", ".goto nowhere\n")
        with self.start("hold") as holder:
            holder.stdout.readline()
            self.tuvak("fail")
            self.tuvak("fail", "{7}")
        self.assertEqual(sorted(path.name for path in self.state.glob("chb*")), ["chb007.his", "chb125.his"])
        self.assertEqual(list(Path(NO_DISPLAY["XDG_RUNTIME_DIR"]).glob("*/*.tmp")), [])

    def test_wide_numbers_and_substitution_from_the_start(self):
        self.write("init5w", configuration(switches=columns(c0="+", c20="9")))
        a, b = 12345678901234567890, 98765432109876543210
        self.assertEqual(self.output_of(f"x={a}*{b}\n;'x'\nbye\n"), f"{a * b}\n")

    def test_names_are_found_in_any_case_at_the_start_and_during_the_run(self):
        # Of two spellings of the configuration the first in byte order is read; a file that the program makes is
        # found in another case at once.
        self.write("INIT5W", configuration(switches=columns(c0="+", c20="9")))
        self.write("Init5w", configuration())
        a, b = 12345678901234567890, 98765432109876543210
        program = (f"x={a}*{b}\n;'x'\n.open Novy.txt\n.data \"made\"\n.close\n"
                   ".openr NOVY.TXT\n.read row\n.close\n;'row'\nbye\n")
        self.assertEqual(self.output_of(program), f"{a * b}\nmade\n")

    def test_the_file_in_braces_wins_over_init5w(self):
        self.write("init5w", configuration())
        self.write("my.i5w", configuration(switches=columns(c0="+", c19="F4")))
        self.write("main.prg", ".onerr over\nx=999999999999999999+1\nbye\n.over:\n;'$filerr'\nbye\n")
        self.assertEqual(self.tuvak("main", "{1,my.i5w}").stdout, "275\n")

    def test_screen_size(self):
        self.write("init5w", configuration(first=columns(c0="V", c36="+", c39="30", c45="100")))
        self.output_of('.xy 29,97,"end"\nbye\n', env={"TUVAK_SCREEN_DUMP": str(self.dir / "screen")})
        self.assertEqual((self.dir / "screen").read_text().split("\n")[28][95:], "═end═")

    def test_too_many_colours(self):
        self.write("init5w", "7\n" * 51)
        self.assertIn("Mnoho barev - nad 50!", self.attempt("bye\n").stderr)



class Shell(TuvakTest):
    """How the system fits in a shell: options, exit statuses, standard error and the prompt."""

    def run_tuvak(self, *arguments, keys=""):
        return subprocess.run([TUVAK, *arguments], cwd=self.dir, env=NO_DISPLAY, input=keys, encoding="utf-8",
                              capture_output=True, timeout=60)

    def test_help_and_version(self):
        for option, shown in [("--help", "tuvak [--prompt] [program"), ("--version", "TUVAK ")]:
            with self.subTest(option):
                result = self.run_tuvak(option)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertIn(shown, result.stdout)
        self.assertEqual(list(self.dir.iterdir()), [])

    def test_input_after_an_error_of_a_given_program_is_not_run(self):
        self.write("main.prg", ";before\n.goto nikde\n;after\n")
        result = self.run_tuvak("main", keys=";typed\n.open made.txt\nbye\n")
        self.assertEqual((result.returncode, result.stdout), (1, "before\n"))
        # The screen's form puts the place on a line of its own, and no number.
        report = "main.prg:2: chyba 105: Návěští nebylo nalezeno"
        self.assertEqual(result.stderr, f".goto nikde\n          ^\n{report}\n")
        self.assertFalse((self.dir / "made.txt").exists())

    def test_exit_status(self):
        cases = [
            ("an error that the program handles", ".onerr over\n.goto nikde\n.over:\nbye\n", 0),
            ("a utility's error that the program handles", ".onerr over\ntri absent|n.\n.over:\n;'$filerr'\nbye\n", 0),
            ("a worker's error", ".begin_thr\ntri absent|n.\n.end_thr\n.wait_thr\nbye\n", 0),
            ("a worker's error that nobody asks for", 'atri(2,"absent","n.")\n;off the end\n', 1),
            ("an unhandled error in a called program", "@inner\nbye\n", 1),
            ("running off the end", ";done\n", 0),
        ]
        self.write("inner.prg", "x=1\n.goto nikde\n")
        for what, program, status in cases:
            with self.subTest(what):
                self.write("main.prg", program)
                self.assertEqual(self.run_tuvak("main").returncode, status)

    def test_the_prompt_when_asked_for(self):
        self.write("main.prg", ".goto nikde\n")
        # The error waits for a key, then the prompt takes the lines.
        result = self.run_tuvak("--prompt", "main", keys="\n;typed\nbye\n")
        prompt = self.place() + ">"
        self.assertEqual(result.stdout, f"{prompt}\ntyped\n{prompt}\n")
        self.assertEqual(result.returncode, 1)

    def test_the_prompt_without_a_program(self):
        result = self.run_tuvak("--prompt", keys=";one\n;two\nbye\n")
        prompt = self.place() + ">"
        self.assertEqual((result.returncode, result.stdout), (0, f"{prompt}\none\n{prompt}\ntwo\n{prompt}\n"))

    def test_a_program_in_utf8_without_a_mark(self):
        self.write("main.prg", ";Žluťoučký kůň\nbye\n")
        self.assertEqual(self.run_tuvak("main").stdout, "Žluťoučký kůň\n")
        # Other bytes are the internal code page, as they always were.
        (self.dir / "main.prg").write_bytes(b";k\xf9\xf2\nbye\n")
        self.assertEqual(self.run_tuvak("main").stdout, "kÝŘ\n")

    def place(self):
        return str(self.dir.resolve())

    def test_the_run_script_speaks_only_of_work(self):
        """scripts/run in a copy of the tree whose build tool says what a real one would."""
        root = self.dir / "tree"
        (root / "scripts").mkdir(parents=True)
        (root / "build/release").mkdir(parents=True)
        shutil.copy(ROOT / "scripts/run", root / "scripts/run")
        (root / "scripts/install-packages").write_text("#!/bin/sh\n")
        (root / "build/release/build.ninja").write_text("")
        (root / "build/release/tuvak").symlink_to(TUVAK)
        tools = self.dir / "tools"
        tools.mkdir()
        (tools / "cmake").write_text('#!/bin/sh\nprintf "$BUILD_SAYS"\nexit "${BUILD_FAILS:-0}"\n')
        for script in (root / "scripts/run", root / "scripts/install-packages", tools / "cmake"):
            script.chmod(0o755)
        self.write("main.prg", ";ran\nbye\n")
        nothing = "[0/2] Re-checking globbed directories...\nninja: no work to do.\n"
        work = "[0/2] Re-checking globbed directories...\n[1/1] Linking CXX executable tuvak\n"
        cases = [(nothing, "0", ("", "ran\n")), (work, "0", ("[1/1] Linking CXX executable tuvak\n", "ran\n")),
                 ("FAILED: x.o\n", "1", ("FAILED: x.o\n", ""))]
        for says, fails, shown in cases:
            with self.subTest(says):
                env = NO_DISPLAY | {"PATH": f"{tools}:{os.environ['PATH']}", "BUILD_SAYS": says, "BUILD_FAILS": fails}
                result = subprocess.run([root / "scripts/run", "main"], cwd=self.dir, env=env, encoding="utf-8",
                                        capture_output=True, timeout=60)
                self.assertEqual((result.stderr, result.stdout), shown)
                self.assertEqual(result.returncode != 0, fails == "1")

main()
