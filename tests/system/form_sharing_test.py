#!/usr/bin/python3
"""Two stations correct one record through a form."""
from harness import TuvakTest, main

CREATE = """_openw r (kod(re:4),nazev(re:10)) zbozi
r.kod:="A1"
r.nazev:="Jablka"
_write r 0
_close r
bye
"""
FORM = """%vst
na:1.
zbozi
.pr(xt Kód:;kod;xt  ;nazev;)
/

%
bye
"""
RULE = "═" * 10


class FormSharing(TuvakTest):
    def screen_of(self, station):
        """The next screen that the station writes on {Screen}."""
        while (line := station.stdout.readline()) and not line.startswith(RULE):
            pass
        lines = []
        while (line := station.stdout.readline()) and not line.startswith(RULE):
            lines.append(line.rstrip())
        return [line for line in lines if line]

    def test_the_second_to_write_is_refused_and_shown_the_first_ones_values(self):
        self.output_of(CREATE)
        self.write("form.prg", FORM)
        second = self.start("form")
        second.stdin.write("{Enter}Hrušky{Enter}{Screen}")
        second.stdin.flush()
        self.assertIn("Kód:A1   Hrušky", self.screen_of(second))

        first = self.start("form")
        self.assertEqual(first.communicate("{Enter}Švestky{Enter}{Enter}{Esc}", timeout=60)[1], "")

        # The second station stands at the end of its record and now writes it.
        second.stdin.write("{Enter}{Screen}{Esc}")
        second.stdin.close()
        self.assertIn("Kód:A1   Švestky", self.screen_of(second))
        second.wait(timeout=60)
        self.addCleanup(second.stdout.close)
        self.addCleanup(second.stderr.close)

        stored = self.output_of(".enable substitution\n_openr r zbozi\n_read r 1\n;'r.nazev'\nbye\n")
        self.assertEqual(stored.split(), ["Švestky"])


if __name__ == "__main__":
    main()
