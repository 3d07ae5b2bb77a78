#!/usr/bin/python3
"""The grid in the desktop window: its rows go to the clipboard, where another program pastes them."""
import os

import harness
from desktop import BAR_HEIGHT, DesktopTest

SCREEN = f"640x400+0+{BAR_HEIGHT}"
CURSOR_ROW = "#0000B4"
HINT = "#FFFF00"
RED = "#B40000"

TABLE = "zak\ncislo dd 4\njmeno re 12\nmesto re 10\n$\n"
PROGRAM = """.ver 3
.enable quiet
%cpo
zak
%
.disable quiet
_openw r zak
r.cislo=1
r.jmeno:="Novák"
r.mesto:="Praha"
_write r 0
r.cislo=2
r.jmeno:="Svoboda"
r.mesto:="Brno"
_write r 0
r.cislo=3
r.jmeno:="Dvořák"
r.mesto:="Plzeň"
_write r 0
_close r
grd !ZAK
bye
"""


class GridTest(DesktopTest):
    def test_rows_go_to_the_clipboard(self):
        self.write("zak.rsd", TABLE)
        self.launch(PROGRAM)
        self.until(lambda: CURSOR_ROW in self.colours(SCREEN), "the grid")
        if "GRID_PICTURE" in os.environ:
            # The picture of the user's reference is taken here.
            self.tool("import", "-window", self.window, "-crop", SCREEN, "+repage", os.environ["GRID_PICTURE"])
        self.press("F2", "Down", "Down", "Down", "Return")
        expected = "Cislo\tJmeno\tMesto\n1\tNovák\tPraha\n2\tSvoboda\tBrno\n3\tDvořák\tPlzeň\n"
        clipboard = self.until(lambda: self.tool("xclip", "-o", "-selection", "clipboard").replace("\r", ""),
                               "the clipboard")
        self.assertEqual(clipboard, expected)
        self.press("Escape")
        self.assertEqual(self.exit_code(), 0, self.process.stderr.read())

    def test_the_window_menu_runs_the_commands(self):
        self.write("zak.rsd", TABLE)
        self.launch(PROGRAM)
        self.until(lambda: CURSOR_ROW in self.colours(SCREEN), "the grid")
        end_menu, save, end = (302, 16), (350, 73), (308, 99)
        self.click(*end_menu)
        self.click(*save)
        self.await_file("ZAK.grd")
        self.assertTrue((self.dir / "ZAK.grd").read_bytes().startswith(b"ZAK.rda\r\n"))
        self.click(*end_menu)
        self.click(*end)
        self.assertEqual(self.exit_code(), 0)

    def test_the_pointer_at_rest_on_a_heading_tells_of_the_column(self):
        self.write("zak.rsd", TABLE)
        self.launch(PROGRAM)
        self.until(lambda: CURSOR_ROW in self.colours(SCREEN), "the grid")
        self.assertNotIn(HINT, self.colours(SCREEN))
        self.point(100, BAR_HEIGHT + 23)
        self.until(lambda: HINT in self.colours(SCREEN), "the column information")
        self.press("Escape")
        self.assertEqual(self.exit_code(), 0)

    def test_the_rules_of_option_pb_colour_the_rows(self):
        self.write("zak.rsd", TABLE)
        rules = '%grd\npb.ZAK\n.se(mesto == "Brno") .pr(xt <040>;)\n%'
        self.launch(PROGRAM.replace("grd !ZAK", rules))
        self.until(lambda: RED in self.colours(SCREEN), "the red row")
        self.press("Escape")
        self.assertEqual(self.exit_code(), 0)

    def test_the_statistics_of_a_column_show_over_the_rows(self):
        self.write("zak.rsd", TABLE)
        self.launch(PROGRAM)
        self.until(lambda: CURSOR_ROW in self.colours(SCREEN), "the grid")
        # Below the three rows the grid is empty until the box of the column menu's "Statistika sloupce" covers it.
        below_the_rows = f"300x16+0+{BAR_HEIGHT + 6 * 16}"
        self.assertNotIn(CURSOR_ROW, self.colours(below_the_rows))
        self.press("F7", *["Down"] * 7, "Return")
        self.until(lambda: CURSOR_ROW in self.colours(below_the_rows), "the statistics")
        if "GRID_STATISTICS_PICTURE" in os.environ:
            self.tool("import", "-window", self.window, "-crop", SCREEN, "+repage", os.environ["GRID_STATISTICS_PICTURE"])
        self.press("Return")
        self.until(lambda: CURSOR_ROW not in self.colours(below_the_rows), "the end of the statistics")
        self.press("Escape")
        self.assertEqual(self.exit_code(), 0)


if __name__ == "__main__":
    harness.main()
