"""Drives the real window on a virtual X server, as a user would."""
import ctypes
import os
import subprocess
import sys
import time

from harness import NO_DISPLAY, TuvakTest

TITLE = "TUVAK (5.88) - 126"
BAR_HEIGHT = 34
PATIENCE = 30


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("sent", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 24)]


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("sent", ctypes.c_int), ("display", ctypes.c_void_p),
                ("owner", ctypes.c_ulong), ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong), ("time", ctypes.c_ulong),
                ("padding", ctypes.c_long * 14)]


class SelectionNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("sent", ctypes.c_int), ("display", ctypes.c_void_p),
                ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong),
                ("property", ctypes.c_ulong), ("time", ctypes.c_ulong), ("padding", ctypes.c_long * 15)]


CLIENT_MESSAGE, SELECTION_REQUEST, SELECTION_NOTIFY = 33, 30, 31


class FileDrag:
    """The source side of a drag of one file to a window, as a file manager would do it."""

    def __init__(self, display):
        self.x11 = x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XDefaultRootWindow.restype = x11.XInternAtom.restype = x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 4 + [ctypes.c_uint] + [ctypes.c_ulong] * 2
        x11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
        x11.XPending.argtypes = x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.connection = x11.XOpenDisplay(display.encode())
        root = x11.XDefaultRootWindow(self.connection)
        self.source = x11.XCreateSimpleWindow(self.connection, root, 0, 0, 1, 1, 0, 0, 0)

    def atom(self, name):
        return self.x11.XInternAtom(self.connection, name.encode(), 0)

    def tell(self, window, name, *values):
        message = ClientMessage(type=CLIENT_MESSAGE, window=window, format=32, message_type=self.atom(name))
        for place, value in enumerate((self.source, *values)):
            message.data[place] = value
        self.x11.XSendEvent(self.connection, window, 0, 0, ctypes.byref(message))
        self.x11.XFlush(self.connection)

    def answer(self, request, uri):
        self.x11.XChangeProperty(self.connection, request.requestor, request.property, request.target, 8, 0, uri, len(uri))
        notice = SelectionNotify(type=SELECTION_NOTIFY, requestor=request.requestor, selection=request.selection,
                                 target=request.target, property=request.property, time=request.time)
        self.x11.XSendEvent(self.connection, request.requestor, 0, 0, ctypes.byref(notice))
        self.x11.XFlush(self.connection)

    def drop(self, window, root_point, path, patience):
        """Drags the file over the window at a point of the screen and drops it; true once the window took it."""
        uri_list = self.atom("text/uri-list")
        self.x11.XSetSelectionOwner(self.connection, self.atom("XdndSelection"), self.source, 0)
        self.tell(window, "XdndEnter", 5 << 24, uri_list)
        self.tell(window, "XdndPosition", 0, root_point[0] << 16 | root_point[1], 0, self.atom("XdndActionCopy"))
        deadline, dropped = time.monotonic() + patience, False
        event = (ctypes.c_long * 64)()
        while time.monotonic() < deadline:
            if not self.x11.XPending(self.connection):
                time.sleep(0.01)
                continue
            self.x11.XNextEvent(self.connection, event)
            if event[0] & 0xFFFFFFFF == SELECTION_REQUEST:
                self.answer(SelectionRequest.from_buffer(event), f"file://{path}\r\n".encode())
            elif event[0] & 0xFFFFFFFF == CLIENT_MESSAGE:
                kind = ClientMessage.from_buffer(event).message_type
                if kind == self.atom("XdndStatus") and not dropped:
                    self.tell(window, "XdndDrop", 0, 0)
                    dropped = True
                elif kind == self.atom("XdndFinished"):
                    break
        self.x11.XCloseDisplay(self.connection)
        return dropped


def colours_of(pixels):
    """The colours among RGB bytes, as "#RRGGBB"."""
    return {"#" + pixels[at:at + 3].hex().upper() for at in range(0, len(pixels), 3)}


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

    def settled(self, look, what, wanted=lambda _: True):
        """Looks at the screen until it shows what is wanted twice in a row, a moment apart, and returns that: what a
        program draws reaches the window with a later frame, and a look in between sees it half drawn."""
        deadline = time.monotonic() + PATIENCE
        previous = None
        while not (wanted(current := look()) and current == previous):
            self.assertLess(time.monotonic(), deadline, f"waited in vain for {what}")
            previous = current
            time.sleep(0.1)
        return current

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

    def drop_file(self, x, y, path):
        """Drops a file on the window at a point of its bitmap, with the pointer there."""
        self.point(x, y)
        origin = self.tool("xdotool", "getwindowgeometry", "--shell", self.window)
        place = dict(line.split("=") for line in origin.split())
        root = (int(place["X"]) + x, int(place["Y"]) + y)
        self.assertTrue(FileDrag(self.display).drop(int(self.window), root, path, PATIENCE), "the window took no drop")

    def pixels(self, area):
        """The RGB bytes of a part of the window, given as WIDTHxHEIGHT+X+Y."""
        self.tool("import", "-window", self.window, "-crop", area, "-depth", 8, "rgb:shot.rgb")
        return (self.dir / "shot.rgb").read_bytes()

    def colours(self, area):
        """The colours in a part of the window, given as WIDTHxHEIGHT+X+Y."""
        return colours_of(self.pixels(area))

    def await_file(self, name):
        self.until((self.dir / name).exists, name)

    def exit_code(self):
        """The program's exit status; what it wrote on standard error goes to the test's output when it failed."""
        code = self.process.wait(PATIENCE)
        if code:
            print(self.process.stderr.read(), file=sys.stderr)
        return code
