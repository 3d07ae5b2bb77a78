#!/usr/bin/python3
"""The page preview in the real window: the sheet is shown, the keys move and zoom it, Esc gives the screen back."""
import os

import harness
from desktop import BAR_HEIGHT, DesktopTest

SCREEN = f"640x400+0+{BAR_HEIGHT}"
WHITE = "#FFFFFF"
DESK = "#808080"
FRAME = "\xae" + "\xb7" * 9 + "\xb6\r\n\xb0 Faktura \xb0\r\n\xaf" + "\xb7" * 9 + "\xb8\r\n"


class PreviewTest(DesktopTest):
    def test_the_sheet_scrolls_and_esc_ends_the_print(self):
        (self.dir / "pages.txt").write_bytes((FRAME + "strana 1\r\n\fstrana 2\r\n").encode("latin-1"))
        self.launch("%lst\npr,tt,ce.\npages.txt\n%\n.open #1 after\n.close #1\nbye\n")
        top = self.until(lambda: (shown := self.colours(SCREEN)) and WHITE in shown and len(shown) > 1 and shown,
                         "the sheet")
        self.press("End")
        self.until(lambda: self.colours(SCREEN) != top, "the foot of the sheet")
        # Zoomed out, the whole sheet lies on the grey desk.
        self.press("Home", "minus", "minus")
        self.until(lambda: DESK in self.colours(SCREEN), "the desk beside the sheet")
        if shot := os.environ.get("TUVAK_PREVIEW_SHOT"):
            self.tool("import", "-window", self.window, "-crop", SCREEN, "+repage", shot)
        # The screen comes back under the box of error 99, and the program goes no further.
        self.press("Escape")
        self.until(lambda: DESK not in self.colours(SCREEN), "the screen again")
        self.assertFalse((self.dir / "after").exists())


if __name__ == "__main__":
    harness.main()
