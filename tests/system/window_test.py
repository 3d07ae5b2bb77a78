#!/usr/bin/python3
"""The desktop window: keyboard, toolbar, menus, boxes, clipboard and closing."""
import ctypes
import signal
import struct
import subprocess
import time
from pathlib import Path

import harness
from desktop import BAR_HEIGHT, DesktopTest

SCREEN = f"640x400+0+{BAR_HEIGHT}"
BAR = f"640x{BAR_HEIGHT}+0+0"
MIDDLE = "200x60+220+200"
WHITE = "#FFFFFF"
TOOLTIP = "#FFFFE1"
ACCENT = "#2563C9"
ESC_BUTTON = (336, 16)


def signal_file(name):
    """Statements that tell the test how far the program has come."""
    return f".open #1 {name}\n.close #1\n"


def asking(*checks):
    """A program that asks once for each expected answer, and leaves the file ok1, ok2 ... for each right one."""
    program = ""
    for number, expected in enumerate(checks, 1):
        program += signal_file(f"asks{number}") + f'.asks s\n.if(s == "{expected}") .open ok{number}\n.close\n'
    return ".ver 3\n" + program + "bye\n"


ENDLESS_WRITER = '.ver 3\n.open lines.txt\n.data "a whole line"\n' + signal_file("started") + '.again:\n.data "a whole line"\n.goto again\n'

MENU_BOX_CHILD_AND_LOOP = f""".ver 3
.enable substitution
.winmenu m
&Soubor
  &Nový,novy
  &Konec,konec
$
{signal_file("menu")}.waitwinmenu
{signal_file("'$grdmen'")}.messagebox "Uložit?","Otázka",3,4,1
answer=$strlen
{signal_file("'answer'")}winwin(0,20,20,160,320,"Detail")
.wait
answer=$strlen
.remwin()
{signal_file("'answer'")}.again:
.goto again
"""

WAIT_FOR_MENU = f""".ver 3
.enable substitution
.winmenu m
&Soubor
  &Konec,konec
$
.waitwinmenu
{signal_file("'$filerr'")}bye
"""


def starting(state):
    """A configuration whose first line asks for MAX or MIN in its column 33."""
    return f"; colours\n<017>,<007>\n/\nV{' ' * 32}{state}\n-\n      +\n"


def icon_file(*pictures):
    """An icon file of square pictures, each given by its side and the colour of all its pixels as a number."""
    def picture(side, colour):
        header = struct.pack("<IiiHHIIiiII", 40, side, side * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        mask = bytes((side + 31) // 32 * 4 * side)
        return header + struct.pack("<I", colour) * side * side + mask
    images = [picture(side, colour) for side, colour in pictures]
    directory, offset = struct.pack("<HHH", 0, 1, len(images)), 6 + 16 * len(images)
    for (side, _), image in zip(pictures, images):
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)


class WindowTest(DesktopTest):
    def test_prompt_takes_czech_and_the_menu_ends_the_system(self):
        self.launch()
        self.until(lambda: ACCENT in self.colours(SCREEN), "the title picture")
        self.press("Return")
        self.until(lambda: ACCENT not in self.colours(SCREEN), "the prompt")
        for line in (".open kůň.txt", '.data "příliš"', ".close"):
            self.type(line)
            self.press("Return")

        self.point(*ESC_BUTTON)
        self.until(lambda: TOOLTIP in self.colours(SCREEN), "the tooltip")
        self.click(18, 16)
        self.click(60, 195)
        self.assertEqual(self.exit_code(), 0)
        self.assertEqual((self.dir / "kůň.txt").read_bytes(), b"p\xd2\xc9li\xd3\r\n")

    def test_the_line_after_an_error_at_the_prompt_gets_every_key(self):
        self.launch()
        self.until(lambda: ACCENT in self.colours(SCREEN), "the title picture")
        self.press("Return")
        self.until(lambda: ACCENT not in self.colours(SCREEN), "the prompt")
        for line in (".goto nikde", ".open typed.txt", ".close", "bye"):
            self.type(line)
            self.press("Return")
        # An error was shown, so the status tells of it.
        self.assertEqual(self.exit_code(), 1)
        self.assertTrue((self.dir / "typed.txt").exists())

    def test_keypad_clipboard_and_idle_waiting(self):
        self.launch('.putclips "Příliš"\n' + asking("A7", "žluťoučký"))
        self.await_file("asks1")
        self.until(lambda: self.tool("xclip", "-o", "-selection", "clipboard") == "Příliš", "the clipboard")

        def ticks():
            return sum(map(int, Path(f"/proc/{self.process.pid}/stat").read_text().split()[13:15]))

        before = ticks()
        time.sleep(2)
        self.assertLess(ticks() - before, 10)

        keypad_5, keypad_6, keypad_7 = 84, 85, 79
        self.tool("xdotool", "keydown", "Alt_L", "key", keypad_6, keypad_5, "keyup", "Alt_L")
        self.press("Num_Lock", keypad_7, "Return")
        self.await_file("asks2")
        self.tool("xclip", "-selection", "clipboard", input="žluťoučký", stdout=subprocess.DEVNULL)
        self.until(lambda: self.tool("xclip", "-o", "-selection", "clipboard") == "žluťoučký", "the new clipboard")
        self.press("ctrl+v", "Return")
        self.assertEqual(self.exit_code(), 0)
        self.assertEqual(sorted(path.name for path in self.dir.glob("ok*")), ["ok1", "ok2"])

    def test_own_menu_box_child_window_and_break(self):
        self.launch(MENU_BOX_CHILD_AND_LOOP)
        self.await_file("menu")
        self.until(lambda: ACCENT not in self.colours(BAR), "the program's menu")
        self.press("alt+s", "k")
        self.await_file("konec")

        self.until(lambda: ACCENT in self.colours(SCREEN), "the box")
        self.press("Right", "Return")
        self.await_file("7")

        child = self.until(lambda: self.find_window("Detail"), "the second window")
        self.close_window(child)
        self.await_file("27")
        self.until(lambda: not self.find_window("Detail"), "the second window to go")

        self.tool("xdotool", "windowfocus", "--sync", self.window)
        self.until(lambda: WHITE not in self.colours(MIDDLE), "an empty screen")
        self.press("ctrl+c")
        self.until(lambda: WHITE in self.colours(MIDDLE), "the break menu")
        self.close_window()
        self.assertEqual(self.exit_code(), 0)

    def test_closing_and_a_signal_leave_whole_lines(self):
        for stop, code in ((self.close_window, 0), (lambda: self.process.send_signal(signal.SIGTERM), 143)):
            (self.dir / "started").unlink(missing_ok=True)
            self.launch(ENDLESS_WRITER)
            self.await_file("started")
            stop()
            self.assertEqual(self.exit_code(), code)
            self.assertEqual(set((self.dir / "lines.txt").read_bytes().splitlines(keepends=True)), {b"a whole line\r\n"})

    def test_the_configuration_starts_the_window_maximised_or_minimised(self):
        self.write("init5w", starting("MAX"))
        self.launch(WAIT_FOR_MENU)
        self.assertIn("_NET_WM_STATE_MAXIMIZED_HORZ", self.tool("xprop", "-id", self.window, "_NET_WM_STATE"))
        self.press("x")
        self.await_file("120")
        self.assertEqual(self.exit_code(), 0)

        # A minimised window does not wait for the menu, so the program is over before anyone could type.
        self.write("init5w", starting("MIN"))
        self.write("main.prg", WAIT_FOR_MENU)
        self.process = self.start("main", env={"DISPLAY": self.display, "LC_ALL": "C.UTF-8"})
        self.addCleanup(self.process.communicate)
        self.addCleanup(self.process.kill)
        self.assertEqual(self.exit_code(), 0)
        self.assertTrue((self.dir / "27").exists())

    def test_the_icon_comes_from_a_file(self):
        def icon():
            values = self.tool("xprop", "-id", self.window, "-notype", "32c", "_NET_WM_ICON").split("=")[1]
            size, pixels = values.split(",", 2)[:2], values.split(",")[2:]
            return [int(side) for side in size], {int(pixel) for pixel in pixels}

        # Of 16 and 40 pixels, 40 lies nearer to the 32 of an icon.
        (self.dir / "app.ico").write_bytes(icon_file((16, 0xFFC04020), (40, 0xFF10A030)))
        self.launch(".ver 3\n.loadicon app.ico\n.wait\n.loadicon \"\"\n.wait\nbye\n")
        self.until(lambda: icon() == ([32, 32], {0xFF10A030}), "the icon of the file")
        self.press("Return")
        self.until(lambda: len(icon()[1]) > 1, "the system's own icon")
        self.press("Return")
        self.assertEqual(self.exit_code(), 0)

    def test_a_dropped_file_moves_the_mouse_to_the_left_edge(self):
        program = ".ver 3\n.enable substitution\n.wait\n.again:\n.getmouse\n.if($filerr > 1) .goto again\n"
        self.launch(program + signal_file("row'$strlen'") + "bye\n")
        # The seventh row of cells, at the thirty-eighth column.
        x, y = 300, BAR_HEIGHT + 6 * 16 + 8
        self.point(x, y)
        self.press("Return")
        self.drop_file(x, y, self.dir / "faktura.dat")
        self.await_file("row7")
        self.assertEqual(self.exit_code(), 0)

    def test_a_system_hot_key_reaches_the_program_from_another_window(self):
        program = ".ver 3\n.enable substitution\n.external_hotkey 123,C\n" + signal_file("taken")
        self.launch(program + ".wait\n" + signal_file("key'$strlen'") + "bye\n")
        self.await_file("taken")
        # Another program's window takes the keyboard; the key still reaches ours.
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XDefaultRootWindow.restype = x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 4 + [ctypes.c_uint] + [ctypes.c_ulong] * 2
        x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        connection = ctypes.c_void_p(x11.XOpenDisplay(self.display.encode()))
        self.addCleanup(x11.XCloseDisplay, connection)
        other = x11.XCreateSimpleWindow(connection, x11.XDefaultRootWindow(connection), 700, 500, 100, 100, 0, 0, 0)
        x11.XMapWindow(connection, other)
        x11.XSync(connection, 0)
        x11.XSetInputFocus(connection, other, 2, 0)
        x11.XSync(connection, 0)
        self.until(lambda: self.tool("xdotool", "getwindowfocus").strip() == str(other), "the other window's focus")
        # The key without its modifier is not taken.
        self.press("F12")
        time.sleep(0.3)
        self.assertFalse(list(self.dir.glob("key*")))
        self.press("ctrl+F12")
        self.await_file("key7777")
        self.assertEqual(self.exit_code(), 0)


class PrintScreenTest(harness.TuvakTest):
    def test_each_request_writes_the_next_file(self):
        self.output_of(";Ahoj\n.put $key 990,990,13\n.asks s\nbye\n")
        for name in ("Pscr000.jpg", "Pscr001.jpg"):
            picture = subprocess.run(["djpeg", "-grayscale", "-pnm", self.dir / name], capture_output=True, check=True).stdout
            _, size, _, pixels = picture.split(b"\n", 3)
            self.assertEqual(size, b"640 400")
            self.assertGreater(max(pixels[:640 * 16]), 150, "the text on the first line")
            self.assertLess(max(pixels[640 * 100:640 * 300]), 20, "the empty middle")


if __name__ == "__main__":
    harness.main()
