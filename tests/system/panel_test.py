#!/usr/bin/python3
"""A dialog panel in the real window: the tick of a check box, as a person sees it."""
import harness
from desktop import BAR_HEIGHT, DesktopTest

WIDTH, HEIGHT = 640, 400

# The box is ticked by the declaration; Space takes the tick away, and the program says when it has redrawn the box.
PANEL = """.ver 3
.bpl
0,112
P1 40,40,120,320,"Volby"
.if($stav == 1) .call signal("shown")
Za 8,16 volby Volby|1Doprava|0Balení
.if($stav == 3) .call signal("changed")
.epl
bye
.signal:(name)
.open #1 'name'
.close #1
.return
.end_call
"""


class PanelTest(DesktopTest):
    def black_pixels(self):
        """The black pixels of the screen below the toolbar, as (row, column)."""
        self.tool("import", "-window", self.window, "-crop", f"{WIDTH}x{HEIGHT}+0+{BAR_HEIGHT}", "-depth", 8,
                  "rgb:shot.rgb")
        pixels = (self.dir / "shot.rgb").read_bytes()
        return {(at // 3 // WIDTH, at // 3 % WIDTH) for at in range(0, len(pixels), 3)
                if pixels[at:at + 3] == b"\0\0\0"}

    def test_a_ticked_box_shows_an_upright_tick(self):
        self.launch(".enable substitution\n" + PANEL)
        self.await_file("shown")
        ticked = self.settled(self.black_pixels, "the ticked box")
        self.press("space")
        self.await_file("changed")
        tick = ticked - self.settled(self.black_pixels, "the box without its tick", lambda shot: shot != ticked)
        self.assertGreater(len(tick), 10, "the tick")
        rows = [row for row, _ in tick]
        columns = [column for _, column in tick]
        self.assertLess(max(rows) - min(rows), 14, "a tick fits in its box")
        self.assertLess(max(columns) - min(columns), 14, "a tick fits in its box")
        # Upright: the lowest point lies between the two ends, and the long arm on the right rises higher.
        lowest = max(rows)
        bottom = [column for row, column in tick if row == lowest]
        self.assertLess(min(columns), min(bottom))
        self.assertLess(max(bottom), max(columns))
        left_top = min(row for row, column in tick if column == min(columns))
        right_top = min(row for row, column in tick if column == max(columns))
        self.assertLess(right_top, left_top, "the right arm is the longer one")
        self.press("Escape")
        self.assertEqual(self.exit_code(), 0)


if __name__ == "__main__":
    harness.main()
