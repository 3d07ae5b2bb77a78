#!/usr/bin/python3
"""The desk tools on the graphic screen: each label lies inside the 3-D frame of its button."""
import time

import harness
from desktop import DesktopTest

# The raised frame: a light line at the top and the left, a black one at the bottom and the right.
LIGHT, BLACK = b"\xdc\xdc\xdc", b"\0\0\0"
SHORTEST_FRAME = 20
BELOW = 4


def graphic_configuration():
    """Graphic mode is column 2 of the first line of settings."""
    first, second, third = ([" "] * 70 for _ in range(3))
    first[2], second[0], third[6] = "W", "-", "+"
    return "; colours\n<017>,<007>\n/\n" + "\n".join("".join(line) for line in (first, second, third)) + "\n"


class Shot:
    def __init__(self, ppm):
        _, size, _, self.pixels = ppm.split(b"\n", 3)
        self.width, self.height = map(int, size.split())

    def at(self, row, column):
        start = (row * self.width + column) * 3
        return self.pixels[start:start + 3]

    def frames(self):
        """The raised frames at least SHORTEST_FRAME pixels wide, as (top, left, bottom, right)."""
        found = []
        for row in range(1, self.height - 1):
            column = 0
            while column < self.width:
                if self.at(row, column) != LIGHT or self.at(row - 1, column) == LIGHT:
                    column += 1
                    continue
                end = column
                while end + 1 < self.width and self.at(row, end + 1) == LIGHT:
                    end += 1
                bottom = row
                while bottom + 1 < self.height and self.at(bottom + 1, column) == LIGHT:
                    bottom += 1
                if end - column >= SHORTEST_FRAME and self.at(bottom + 1, column) == BLACK:
                    found.append((row, column, bottom + 1, end + 1))
                column = end + 1
        return found

    def misplaced_labels(self):
        """The frames whose inside holds no label, or whose label reaches below the frame."""
        wrong = []
        for top, left, bottom, right in self.frames():
            inside = {self.at(row, column) for row in range(top + 2, bottom - 1) for column in range(left + 2, right - 1)}
            under = {self.at(row, column) for row in range(bottom + 1, min(bottom + BELOW, self.height))
                     for column in range(left + 2, right - 1)}
            if BLACK not in inside or BLACK in under:
                wrong.append((top, left))
        return wrong


class DeskToolsTest(DesktopTest):
    def shown(self, program, buttons):
        """Opens a desk tool and returns the screen once all its buttons are drawn."""
        self.write("init5w", graphic_configuration())
        self.launch(".enable substitution\n" + program + "\nbye\n")
        previous = None
        deadline = time.monotonic() + 30
        while True:
            self.tool("import", "-window", self.window, "-depth", 8, "shot.ppm")
            shot = Shot((self.dir / "shot.ppm").read_bytes())
            if len(shot.frames()) >= buttons and previous == shot.pixels:
                return shot
            self.assertLess(time.monotonic(), deadline, "the buttons were not drawn")
            previous = shot.pixels
            time.sleep(0.1)

    def check_labels(self, program, buttons):
        shot = self.shown(program, buttons)
        self.assertEqual(shot.misplaced_labels(), [])
        self.press("Escape")
        self.assertEqual(self.exit_code(), 0)

    def test_calendar_labels_lie_inside_their_frames(self):
        self.check_labels("d=kale(2,5,72198,1)", 4)  # the month, the year, OK and Storno

    def test_calculator_labels_lie_inside_their_frames(self):
        self.check_labels("d=kalk(2,5,0,1)", 30)  # the keys of three cells and more

    def test_keyboard_labels_lie_inside_their_frames(self):
        self.check_labels("n=txtk(12,2,1)\n.asks s Slovo", 10)

if __name__ == "__main__":
    harness.main()
