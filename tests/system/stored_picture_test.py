#!/usr/bin/python3
"""A picture kept in a table's item, drawn in the real window at its place and stretched to the size asked for."""
import shutil

import harness
from desktop import BAR_HEIGHT, DesktopTest
from harness import ROOT

RED = "#FF0000"


class StoredPictureTest(DesktopTest):
    def test_the_picture_covers_the_area_it_is_given(self):
        shutil.copy(ROOT / "tests/programs/pictures/stored.files/red.bmp", self.dir)
        self.launch("_openw r (pict(ob)) obrazky\n_loadbig r.pict red.bmp\n_show r.pict,40,100,48,96\n"
                    ".open #1 shown\n.close #1\n.wait\nbye\n")
        self.await_file("shown")
        inside = f"96x48+100+{BAR_HEIGHT + 40}"
        self.until(lambda: self.colours(inside) == {RED}, "the stretched picture")
        self.assertNotIn(RED, self.colours(f"4x4+197+{BAR_HEIGHT + 40}"))
        self.assertNotIn(RED, self.colours(f"4x4+100+{BAR_HEIGHT + 89}"))


if __name__ == "__main__":
    harness.main()
