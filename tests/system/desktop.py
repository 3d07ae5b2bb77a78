"""Drives the real window on a virtual X server, as a user would."""
import ctypes
import os
import subprocess
import time

from harness import NO_DISPLAY, TuvakTest

TITLE = "ZorOVURO (5.88) - 126"
BAR_HEIGHT = 34
PATIENCE = 30


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("sent", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 24)]


class DesktopTest(TuvakTest):
    """Each test has a display of its own, with a Czech keyboard. There is no window manager."""

    def setUp(self):
        super().setUp()
        read_end, write_end = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-noreset"],
                                  pass_fds=[write_end], stderr=subprocess.DEVNULL)
        self.addCleanup(server.wait)
        self.addCleanup(server.terminate)
        os.close(write_end)
        with os.fdopen(read_end) as announcement:
            self.display = ":" + announcement.readline().strip()
        self.tool("setxkbmap", "cz")

    def tool(self, *command, **options):
        environment = NO_DISPLAY | {"DISPLAY": self.display, "LC_ALL": "C.UTF-8"}
        options.setdefault("stdout", subprocess.PIPE)
        return subprocess.run([str(word) for word in command], env=environment, cwd=self.dir, encoding="utf-8",
                              stderr=subprocess.DEVNULL, timeout=PATIENCE, **options).stdout

    def until(self, condition, what):
        """Waits until the condition gives something true, and returns that."""
        deadline = time.monotonic() + PATIENCE
        while not (result := condition()):
            self.assertLess(time.monotonic(), deadline, f"waited in vain for {what}")
            time.sleep(0.05)
        return result

    def launch(self, program=None):
        """Starts the binary, on a program text or at the prompt, and waits for its window."""
        if program is not None:
            self.write("main.prg", "\ufeff" + program)
        self.process = self.start(*(["main"] if program is not None else []), env={"DISPLAY": self.display, "LC_ALL": "C.UTF-8"})
        self.addCleanup(self.process.communicate)
        self.addCleanup(self.process.kill)
        self.window = self.until(lambda: self.find_window(TITLE), "the window")
        self.until(lambda: self.tool("xdotool", "getwindowfocus").strip() == self.window, "the keyboard")

    def find_window(self, title):
        pattern = "^" + title.replace("(", "[(]").replace(")", "[)]") + "$"
        return self.tool("xdotool", "search", "--onlyvisible", "--name", pattern).strip()

    def type(self, text):
        self.tool("xdotool", "type", "--delay", 20, text)

    def press(self, *keys):
        self.tool("xdotool", "key", "--delay", 20, *keys)

    def point(self, x, y, *then):
        self.tool("xdotool", "mousemove", "--window", self.window, x, y, *then)

    def click(self, x, y):
        self.point(x, y, "click", 1)

    def close_window(self, window=None):
        """Does what a window manager does for the close button."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        connection = ctypes.c_void_p(x11.XOpenDisplay(self.display.encode()))
        message = ClientMessage(type=33, window=int(window or self.window), format=32,
                                message_type=x11.XInternAtom(connection, b"WM_PROTOCOLS", 0))
        message.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(connection, ctypes.c_ulong(message.window), 0, ctypes.c_long(0), ctypes.byref(message))
        x11.XCloseDisplay(connection)

    def colours(self, area):
        """The colours in a part of the window, given as WIDTHxHEIGHT+X+Y."""
        self.tool("import", "-window", self.window, "-crop", area, "-depth", 8, "rgb:shot.rgb")
        pixels = (self.dir / "shot.rgb").read_bytes()
        return {"#" + pixels[at:at + 3].hex().upper() for at in range(0, len(pixels), 3)}

    def await_file(self, name):
        self.until((self.dir / name).exists, name)

    def exit_code(self):
        return self.process.wait(PATIENCE)
