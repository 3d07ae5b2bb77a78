#!/usr/bin/python3
"""A picture shown by the file manager, as a person sees it: its window's frame and title around it."""
import struct

import harness
from desktop import BAR_HEIGHT, DesktopTest

WIDTH, HEIGHT = 640, 400
RED = b"\xff\0\0"
BLACK = b"\0\0\0"


def bitmap_file(width, height, colour):
    """A 24-bit BMP of one colour."""
    row = bytes(reversed(colour)) * width
    row += b"\0" * (-len(row) % 4)
    pixels = row * height
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    return header + struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0) + pixels


class PictureViewTest(DesktopTest):
    def screen(self):
        """The screen below the toolbar, as rows of RGB triples."""
        self.tool("import", "-window", self.window, "-crop", f"{WIDTH}x{HEIGHT}+0+{BAR_HEIGHT}", "-depth", 8,
                  "rgb:shot.rgb")
        data = (self.dir / "shot.rgb").read_bytes()
        return [[data[at:at + 3] for at in range(line, line + 3 * WIDTH, 3)]
                for line in range(0, len(data), 3 * WIDTH)]

    def red_box(self, size):
        """The screen and the rectangle of red pixels on it, once it has the size."""
        def found():
            pixels = self.screen()
            red = [(row, column) for row, line in enumerate(pixels) for column, pixel in enumerate(line) if pixel == RED]
            if not red:
                return None
            rows, columns = [row for row, _ in red], [column for _, column in red]
            box = (min(rows), min(columns), max(rows) + 1, max(columns) + 1)
            return (pixels, box) if (box[2] - box[0], box[3] - box[1]) == size else None
        return self.settled(found, f"a picture of {size}", lambda shown: shown is not None)

    def assert_framed(self, pixels, box, what):
        """Something is drawn in the cell row above the picture, across its middle (the title) and near both ends."""
        top, left, bottom, right = box
        strip = pixels[top - 16:top]
        lit = {column for line in strip for column, pixel in enumerate(line) if pixel != BLACK and left <= column < right}
        middle = (left + right) // 2
        self.assertTrue(any(abs(column - middle) < 20 for column in lit), f"{what}: the title")
        self.assertTrue(any(column < left + 20 for column in lit) and any(column >= right - 20 for column in lit),
                        f"{what}: the frame")
        beside = [line[left - 4] for line in pixels[top:bottom]] + [line[right + 3] for line in pixels[top:bottom]]
        self.assertIn(True, [pixel != BLACK for pixel in beside], f"{what}: the sides of the frame")

    def test_the_frame_and_title_show_around_the_picture_and_after_it(self):
        (self.dir / "a.bmp").write_bytes(bitmap_file(40, 30, (255, 0, 0)))
        self.launch("mm\nbye\n")
        self.until(lambda: b"\xff\xff\xff" in {pixel for line in self.screen() for pixel in line}, "the file list")
        self.press("Return")
        self.assert_framed(*self.red_box((300, 400)), "fitted to the screen")
        # The window of the full size is drawn over the fitted picture.
        self.press("F2")
        self.assert_framed(*self.red_box((30, 40)), "at its own size")
        self.press("Escape", "Escape")
        self.assertEqual(self.exit_code(), 0)


if __name__ == "__main__":
    harness.main()
