#!/usr/bin/python3
"""The screen drawn in a terminal: keys typed into a pseudo-terminal, and the cells that a terminal emulator shows."""
import codecs
import os
import shutil
import signal
import subprocess
import time
from pathlib import Path

import pexpect
import pyte

import harness

EXAMPLE = harness.ROOT / "examples/invoices"
FORMS = harness.ROOT / "tests/programs/forms"
PATIENCE = 60


class Terminal:
    """The program in a pseudo-terminal, and what an emulator of the given size shows of its output."""

    def __init__(self, test, arguments, rows=25, columns=80, term="xterm-256color", env=None, encoding="utf-8"):
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.Stream(self.screen)
        self.decoder = codecs.getincrementaldecoder(encoding)(errors="replace")
        self.output = b""
        environment = harness.NO_DISPLAY | {"TERM": term, "LANG": "C.UTF-8", "TUVAK_DISPLAY": "terminal"} | (env or {})
        self.child = pexpect.spawn(arguments[0], arguments[1:], cwd=str(test.dir), env=environment,
                                   dimensions=(rows, columns))
        test.addCleanup(self.child.close, force=True)
        self.test = test

    def pump(self, seconds=0.2):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            try:
                data = self.child.read_nonblocking(65536, timeout=0.05)
            except pexpect.TIMEOUT:
                continue
            except pexpect.EOF:
                return False
            self.output += data
            self.stream.feed(self.decoder.decode(data))
        return True

    def settle(self, quiet=0.7):
        """Reads until the program has sent nothing for a while."""
        end = time.monotonic() + PATIENCE
        while time.monotonic() < end:
            before = len(self.output)
            if not self.pump(quiet) or len(self.output) == before:
                return

    def started(self):
        self.until(lambda shown: b"\x1b[?1049h" in shown.output, "the whole screen taken")
        self.settle()

    def lines(self):
        return [line.rstrip() for line in self.screen.display]

    def text(self):
        return "\n".join(self.lines()).rstrip("\n")

    def until(self, condition, what):
        end = time.monotonic() + PATIENCE
        while time.monotonic() < end:
            if condition(self):
                return
            if not self.pump() and not condition(self):
                break
        self.test.fail(f"{what} never came; the terminal shows:\n{self.text()}")

    def shows(self, text):
        self.until(lambda terminal: text in terminal.text(), repr(text))

    def type(self, keys, then):
        self.child.send(keys)
        self.shows(then)
        self.settle()

    def cell(self, row, column):
        return self.screen.buffer[row][column]

    def row_of(self, text):
        return next(number for number, line in enumerate(self.lines()) if text in line)

    def exit_status(self):
        self.child.expect(pexpect.EOF, timeout=PATIENCE)
        self.child.close()
        return self.child.exitstatus if self.child.signalstatus is None else -self.child.signalstatus


def window_text(test, program, keys, shown):
    """What the plain text form shows once the keys are used up: the window's text of the screen that the terminal
    shows. Its transcript holds the screen among the program's output, as many lines from one that begins it."""
    result = test.attempt(program, keys=keys + "{Screen}", env={"TUVAK_DISPLAY": "terminal"})
    test.assertEqual(result.stderr, "")
    lines = result.stdout.splitlines()
    count = len(shown.splitlines())
    blocks = ["\n".join(lines[start:start + count]) for start, line in enumerate(lines) if line == shown.splitlines()[0]]
    return shown if shown in blocks else blocks[-1] if blocks else result.stdout


class TerminalTest(harness.TuvakTest):
    def start(self, *arguments, **options):
        return Terminal(self, [harness.TUVAK, *arguments], **options)

    def test_the_example_application_is_driven_from_its_menu(self):
        shutil.copytree(EXAMPLE, self.dir, dirs_exist_ok=True)
        program = (self.dir / "main.prg").read_text(encoding="utf-8-sig")
        terminal = self.start("main")
        terminal.shows("Celkem                   42")
        terminal.shows("│ Konec")
        terminal.settle()
        first = terminal.text()
        terminal.type("\x1b[B\x1b[B\r", "Nedoplacené faktury")
        unpaid = terminal.text()

        # The plain text form shows the same screens, read from its cells.
        self.assertEqual(first, window_text(self, program, "", first))
        self.assertEqual(unpaid, window_text(self, program, "{Down}{Down}{Enter}", unpaid))

        # The colours of .okno and .setmen: black on cyan above, and the chosen item of the menu lit.
        title = terminal.cell(0, 2)
        self.assertEqual((title.data, title.fg, title.bg), ("K", "000000", "00afaf"))
        chosen, other = terminal.row_of("Dluhy"), terminal.row_of("Měsíce")
        self.assertNotEqual(terminal.cell(chosen, 3).bg, terminal.cell(other, 3).bg)
        self.assertEqual(terminal.cell(chosen, 3).bg, terminal.cell(chosen, 15).bg)

        # A click chooses another item, which offers the customers; Esc ends the program.
        row = next(number for number, line in enumerate(terminal.lines()) if line.startswith(" │ Odběratel")) + 1
        terminal.type(f"\x1b[<0;5;{row}M\x1b[<0;5;{row}m".encode(), "──Odběratel──")
        self.assertIn("│ Čajovna Pod Věží    │", terminal.text())
        terminal.child.send("\x1b")
        terminal.pump(1)
        terminal.child.send("\x1b")
        self.assertEqual(terminal.exit_status(), 0)

    def test_a_form_takes_czech_letters(self):
        shutil.copytree(FORMS / "common.files", self.dir, dirs_exist_ok=True)
        program = (FORMS / "edit.prg").read_text(encoding="utf-8")
        self.write("main.prg", program)
        terminal = self.start("main")
        terminal.shows("Kód:A1")
        terminal.type("\rJablíčka\r13.5\r", "Cena:    13.50")
        shown = terminal.text()
        terminal.child.close(force=True)
        self.assertEqual(shown, window_text(self, program, "{Enter}Jablíčka{Enter}13.5{Enter}", shown))
        name = terminal.row_of("Název:")
        self.assertEqual("".join(terminal.cell(name, column).data for column in range(6, 14)), "Jablíčka")

    def test_eight_colours_and_a_resize(self):
        self.write("main.prg", '.xy 3,5,"<117>Žluťoučký kůň"\n.wait\n.xy 4,5,"znovu"\n.wait\nbye\n')
        terminal = self.start("main", term="xterm")
        terminal.shows("Žluťoučký kůň")
        row = terminal.row_of("kůň")
        horse = terminal.cell(row, terminal.lines()[row].index("Ž"))
        self.assertEqual((horse.data, horse.fg, horse.bg, horse.bold), ("Ž", "white", "blue", True))

        # The screen keeps its size: a larger terminal shows it whole, a smaller one its upper left part.
        terminal.settle()
        before = terminal.lines()
        for rows, columns in ((30, 100), (20, 60)):
            terminal.screen.resize(rows, columns)
            terminal.child.setwinsize(rows, columns)
            expected = [line[:columns] for line in before + [""] * 5][:rows]
            terminal.until(lambda shown: shown.lines() == expected, f"the screen in {rows} rows of {columns}")
        # After a stop from outside, while which the terminal was written over, the whole screen comes back.
        os.kill(terminal.child.pid, signal.SIGSTOP)
        terminal.stream.feed("\x1b[2J\x1b[Hwritten over")
        os.kill(terminal.child.pid, signal.SIGCONT)
        terminal.until(lambda shown: shown.lines() == expected, "the screen after the stop")
        terminal.type(" ", "znovu")
        terminal.child.send(" ")
        self.assertEqual(terminal.exit_status(), 0)

    def test_direct_colours_are_sent_as_they_are(self):
        # The emulator here reads no direct colours, so the bytes tell.
        self.write("main.prg", '.xy 3,5,"<117>Žluťoučký kůň"\n.wait\nbye\n')
        terminal = self.start("main", term="xterm-direct")
        terminal.started()
        self.assertIn(b"\x1b[38:2::255:255:255m\x1b[48:2::0:0:180m\xc5\xbdlu\xc5\xa5ou\xc4\x8dk\xc3\xbd", terminal.output)

    def test_a_locale_of_eight_bits_gets_its_own_characters(self):
        locales = self.dir / "locales"
        locales.mkdir()
        subprocess.run(["localedef", "-i", "cs_CZ", "-f", "ISO-8859-2", str(locales / "cs_CZ.ISO-8859-2")], check=True,
                       capture_output=True)
        terminal = self.start(env={"LOCPATH": str(locales), "LANG": "cs_CZ.ISO-8859-2"}, encoding="iso-8859-2")
        terminal.started()
        terminal.type(";čaž\r".encode("iso-8859-2"), "\nčaž")
        # Lines that the set lacks are drawn plainly.
        self.assertEqual(terminal.lines()[0], "=" * 80)

    def test_the_break_key_reaches_the_break_handler(self):
        self.write("main.prg", ".wait\n;went on\n.wait\n")
        terminal = self.start("main")
        terminal.started()
        terminal.type("\x03", "Ctrl C")
        # Enter goes on waiting for the key.
        terminal.child.send("\r")
        terminal.until(lambda shown: "Ctrl C" not in shown.text(), "the end of the box")
        terminal.type("x", "went on")

    def test_the_prompt_edits_lines_and_keeps_them(self):
        terminal = self.start()
        terminal.started()
        terminal.type(";ahoj\r", "\nahoj")
        # Only what changes is sent: a typed character is a few bytes, not a screen.
        sent = len(terminal.output)
        terminal.child.send(";")
        terminal.until(lambda shown: shown.lines()[3].endswith(">;"), "the typed character")
        self.assertLess(len(terminal.output) - sent, 100)
        terminal.child.send("\x7f")
        terminal.until(lambda shown: shown.lines()[3].endswith(">"), "the character rubbed out")
        terminal.type("\x1b[A", ">;ahoj\n" )
        terminal.type("\x1b[D\x1b[Dč\r", "ahčoj")
        terminal.child.send("bye\r")
        self.assertEqual(terminal.exit_status(), 0)

    def test_the_line_after_an_error_at_the_prompt_gets_every_key(self):
        terminal = self.start()
        terminal.started()
        terminal.type(".goto nikde\r", "Návěští nebylo nalezeno")
        terminal.type(";ahoj\r", ">;ahoj\nahoj\n")
        terminal.child.send("bye\r")
        self.assertEqual(terminal.exit_status(), 1)

    def test_a_shell_has_the_terminal_until_it_ends(self):
        terminal = self.start(env={"SHELL": "/bin/sh"})
        terminal.started()
        terminal.type(";ahoj\r", "\nahoj")
        before = terminal.text()
        entered = terminal.output.count(b"\x1b[?1049h")
        # Ctrl+F3: the shell gets the terminal as it was found, and the screen comes back behind it.
        terminal.child.send("\x1b[1;5R")
        terminal.until(lambda shown: b"\x1b[?1049l" in shown.output, "the shell")
        terminal.settle()
        terminal.child.send("echo $((6 * 7)) > shell.txt; exit\r")
        terminal.until(lambda shown: shown.output.count(b"\x1b[?1049h") > entered and shown.text() == before,
                       "the screen again")
        self.assertEqual((self.dir / "shell.txt").read_text(), "42\n")

    def test_the_terminal_is_left_as_it_was_found(self):
        self.write("main.prg", ".wait\nbye\n")
        # An error is shown on the screen, and the prompt follows it.
        self.write("fails.prg", ".wait\n.nosuchstatement\n")
        wrapper = 'stty -g > before; "$@"; echo "status $?"; stty -g > after'
        for program, ending, status in (("main", "key", 0), ("fails", "key", 1), ("main", signal.SIGTERM, 143),
                                        ("main", signal.SIGHUP, 129), ("main", signal.SIGABRT, 128 + signal.SIGABRT)):
            with self.subTest(program=program, ending=ending):
                terminal = Terminal(self, ["/bin/sh", "-c", wrapper, "sh", harness.TUVAK, program])
                terminal.started()
                if ending == "key":
                    terminal.child.send(" ")
                    if program == "fails":
                        terminal.shows("Tento příkaz zde nelze provést")
                        terminal.type(" ", ">")
                        terminal.child.send("bye\r")
                else:
                    children = f"/proc/{terminal.child.pid}/task/{terminal.child.pid}/children"
                    os.kill(int(Path(children).read_text().split()[0]), ending)
                terminal.until(lambda shown: b"status" in shown.output, "the end of the program")
                terminal.pump(0.5)
                self.assertEqual(terminal.exit_status(), 0)
                self.assertIn(f"status {status}".encode(), terminal.output)
                left = terminal.output[terminal.output.rindex(b"\x1b[?1049h"):]
                for undone in (b"\x1b[?1000l", b"\x1b[?25h", b"\x1b[?1l", b"\x1b[?1049l"):
                    self.assertIn(undone, left)
                self.assertEqual((self.dir / "after").read_text(), (self.dir / "before").read_text())

    def test_a_lost_terminal_ends_the_program(self):
        self.write("main.prg", ".wait\nbye\n")
        terminal = self.start("main")
        terminal.started()
        terminal.child.close(force=False)
        self.assertFalse(terminal.child.isalive())

    def test_pipes_keep_the_plain_text(self):
        self.write("main.prg", ';Žluťoučký kůň\n')
        result = self.attempt(self.dir.joinpath("main.prg").read_text(), env={"TUVAK_DISPLAY": "terminal"})
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "Žluťoučký kůň\n", ""))


harness.main()
