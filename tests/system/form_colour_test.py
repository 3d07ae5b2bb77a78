#!/usr/bin/python3
"""The colour conditions of a form colour the record that they hold for, on the real window."""
import os

import harness
from desktop import BAR_HEIGHT, DesktopTest, colours_of

SCREEN = f"640x400+0+{BAR_HEIGHT}"
RED = "#B40000"
LIGHT_GREY = "#DCDCDC"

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


FRAMED = """.ver 3
_openw t (kod(re:4),cena(dd:4)) ceny
t.kod:="A1"
t.cena=50
_write t 0
_close t
%vst
{options}
ceny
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

    def test_options_r3_and_rm_frame_the_fields(self):
        """A raised frame brings the light grey of its inner edge; four lines add white pixels around each field."""
        def white_pixels(pixels):
            return sum(pixels[at:at + 3] == b"\xff\xff\xff" for at in range(0, len(pixels), 3))

        def show(options, wanted):
            # A loaded machine may pause between the fields and their frames: the look waits for the frames, and only a
            # form that never draws them runs out of patience.
            self.launch(FRAMED.format(options=options))
            pixels = self.settled(lambda: self.pixels(SCREEN), f"the form of {options}",
                                  lambda pixels: len(colours_of(pixels)) > 1 and wanted(pixels))
            self.press("Escape")
            self.assertEqual(self.exit_code(), 0)
            return pixels

        plain = show("na:1.", lambda _: True)
        self.assertNotIn(LIGHT_GREY, colours_of(plain))
        show("na:1,r3:1.", lambda pixels: LIGHT_GREY in colours_of(pixels))
        # Two fields of at least 4 cells of 8 x 16 pixels, each framed one pixel outside.
        framed = show("na:1,rm:1.", lambda pixels: white_pixels(pixels) - white_pixels(plain) >= 2 * (2 * 34 + 2 * 16))
        self.assertNotIn(LIGHT_GREY, colours_of(framed))

if __name__ == "__main__":
    harness.main()
