#!/usr/bin/python3
"""The documentation tells the truth: its programs print what it says, and its list of errors is current."""
import re
import subprocess

import harness

DOCS = harness.ROOT / "docs"
KEYS_OF_THE_MENU_PROGRAM = "{Down}\n\n"


class DocumentationTest(harness.TuvakTest):
    def test_programs_of_the_tour(self):
        tour = (DOCS / "tour.md").read_text(encoding="utf-8")
        cases = re.findall(r"(?s)```tuvak\n(.*?)```\n```\n(.*?)```", tour)
        self.assertTrue(cases)
        for program, output in cases:
            with self.subTest(output):
                self.assertEqual(self.output_of("\ufeff" + program, keys=KEYS_OF_THE_MENU_PROGRAM), output)

    def test_error_page(self):
        made = subprocess.check_output([harness.ROOT / "scripts/make-error-page"])
        self.assertTrue(made == (DOCS / "reference/errors.md").read_bytes(),
                        "run scripts/make-error-page > docs/reference/errors.md")


harness.main()
