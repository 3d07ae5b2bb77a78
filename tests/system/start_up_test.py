#!/usr/bin/python3
"""The command line, station numbers and the configuration file."""
import subprocess

from harness import NO_DISPLAY, TUVAK, TuvakTest, main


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
        self.assertEqual(sorted(path.name for path in self.dir.glob("chb*")), ["chb007.his", "chb125.his"])
        self.assertEqual(list(self.dir.glob("*.tmp")), [])

    def test_wide_numbers_and_substitution_from_the_start(self):
        self.write("init5w", configuration(switches=columns(c0="+", c20="9")))
        a, b = 12345678901234567890, 98765432109876543210
        self.assertEqual(self.output_of(f"x={a}*{b}\n;'x'\nbye\n"), f"{a * b}\n")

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


main()
