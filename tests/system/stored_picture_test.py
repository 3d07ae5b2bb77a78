#!/usr/bin/python3
"""Pictures kept in a table's items, drawn in the real window: by `_show`, and in their fields' places in a listing and
in a screen form."""
import shutil

import harness
from desktop import BAR_HEIGHT, DesktopTest, colours_of
from harness import ROOT

RED = "#FF0000"
CELL_WIDTH, CELL_HEIGHT = 8, 16
# A table of one record whose picture item and memo both hold a red picture of 4 by 4 pixels.
TABLE = """.enable quiet
%cpo
obrazky
%
_openw r obrazky
r.jmeno:="Adam"
_loadbig r.pict red.bmp
_loadbig r.pozn red.bmp
_write r 0
_close r
"""


class StoredPictureTest(DesktopTest):
    def setUp(self):
        super().setUp()
        shutil.copy(ROOT / "tests/programs/pictures/common.files/red.bmp", self.dir)
        self.write("obrazky.rsd", "obrazky\njmeno re 8\npict ob\npozn tx\n$\n")

    def area(self, width, height, column, row):
        """Cells of the base window, from its first row and column."""
        return f"{width}x{height}+{column}+{BAR_HEIGHT + row}"

    def test_the_picture_covers_the_area_it_is_given(self):
        self.launch("_openw r (pict(ob)) obrazky\n_loadbig r.pict red.bmp\n_show r.pict,40,100,48,96\n"
                    ".open #1 shown\n.close #1\n.wait\nbye\n")
        self.await_file("shown")
        self.until(lambda: self.colours(self.area(96, 48, 100, 40)) == {RED}, "the stretched picture")
        self.assertNotIn(RED, self.colours(self.area(4, 4, 197, 40)))
        self.assertNotIn(RED, self.colours(self.area(4, 4, 100, 89)))

    def test_a_form_shows_the_pictures_of_its_fields(self):
        # Each picture is ten columns wide and as high, from the first cell of its field; the form's first line is
        # the second of the window.
        self.launch(TABLE + "%vst\nna:1.\nobrazky\n"
                    ".pr(xt Jméno:;jmeno;xy 1,0 Obrázek:;pict;xy 4,0 Memo:;pozn;)\n/\n\n%\nbye\n")
        picture = self.area(10 * CELL_WIDTH, 10 * CELL_WIDTH, 8 * CELL_WIDTH, 2 * CELL_HEIGHT)
        self.until(lambda: self.colours(picture) == {RED}, "the picture of the picture item")
        memo = self.area(10 * CELL_WIDTH, 10 * CELL_WIDTH, 5 * CELL_WIDTH, 6 * CELL_HEIGHT)
        self.until(lambda: self.colours(memo) == {RED}, "the picture kept in the memo")
        self.assertNotIn(RED, self.colours(self.area(CELL_WIDTH, CELL_HEIGHT, 18 * CELL_WIDTH, 2 * CELL_HEIGHT)))
        self.assertNotIn(RED, self.colours(self.area(12 * CELL_WIDTH, CELL_HEIGHT, 0, CELL_HEIGHT)))

    def test_a_listing_on_the_screen_draws_each_picture_over_its_column(self):
        self.launch(TABLE + "%opt\nti.\nobrazky\njmeno pict pozn en\nObrazky\n;\n%\nbye\n")
        # The headings are "jmeno    pict pozn": a picture is as wide as its column's heading.
        listing = self.area(18 * CELL_WIDTH, 10 * CELL_HEIGHT, 0, 0)
        self.settled(lambda: self.pixels(listing), "the pictures", lambda shot: RED in colours_of(shot))
        shot = self.colours(self.area(9 * CELL_WIDTH, 10 * CELL_HEIGHT, 0, 0))
        self.assertNotIn(RED, shot)
        rows = [row for row in range(10) if RED in self.colours(self.area(CELL_WIDTH, CELL_HEIGHT, 9 * CELL_WIDTH,
                                                                           row * CELL_HEIGHT))]
        self.assertEqual(len(rows), 2, rows)
        top = rows[0] * CELL_HEIGHT
        self.assertEqual(self.colours(self.area(4 * CELL_WIDTH, 4 * CELL_WIDTH, 9 * CELL_WIDTH, top)), {RED})
        self.assertEqual(self.colours(self.area(4 * CELL_WIDTH, 4 * CELL_WIDTH, 14 * CELL_WIDTH, top)), {RED})
        self.assertNotIn(RED, self.colours(self.area(CELL_WIDTH, 4 * CELL_WIDTH, 13 * CELL_WIDTH, top)))


if __name__ == "__main__":
    harness.main()
