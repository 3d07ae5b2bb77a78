#!/usr/bin/python3
"""The colour conditions of a form colour the record that they hold for, on the real window."""
import os

import harness
from desktop import BAR_HEIGHT, DesktopTest

SCREEN = f"640x400+0+{BAR_HEIGHT}"
RED = "#B40000"

PROGRAM = """.ver 3
_openw t (kod(re:4),cena(dd:4)) ceny
t.kod:="A1"
t.cena=50
_write t 0
t.kod:="A2"
t.cena=500
_write t 0
_close t
%vst
na:1,pb.
ceny
.se(cena>100).co(cena=cena+brv(40))
.pr(xt Kód:;kod;xt  Cena:;cena;)
/

%
bye
"""


class FormColourTest(DesktopTest):
    def test_a_record_that_meets_the_condition_takes_its_colour(self):
        self.launch(PROGRAM)
        self.until(lambda: len(self.colours(SCREEN)) > 1, "the first record")
        self.assertNotIn(RED, self.colours(SCREEN))
        self.press("Next")
        self.until(lambda: RED in self.colours(SCREEN), "the second record in red")
        if "FORM_COLOUR_PICTURE" in os.environ:
            # The picture of the user's reference is taken here.
            self.tool("import", "-window", self.window, "-crop", "640x60+0+" + str(BAR_HEIGHT), "+repage",
                      os.environ["FORM_COLOUR_PICTURE"])
        self.press("Prior")
        self.until(lambda: RED not in self.colours(SCREEN), "the first record without red")
        self.press("Escape")
        self.assertEqual(self.exit_code(), 0)


if __name__ == "__main__":
    harness.main()
