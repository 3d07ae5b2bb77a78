#!/usr/bin/python3
"""The documentation tells the truth: its programs print what it says, and its list of errors is current."""
import re
import subprocess
from pathlib import Path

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
                # The tour says that a byte-order mark may be left out.
                for mark in ("\ufeff", ""):
                    self.assertEqual(self.output_of(mark + program, keys=KEYS_OF_THE_MENU_PROGRAM), output)

    def test_the_encoding_of_a_source_is_told_in_one_place(self):
        pages = {path.relative_to(DOCS): path.read_text(encoding="utf-8") for path in DOCS.rglob("*.md")}
        self.assertEqual([str(page) for page, text in pages.items() if '<a id="encoding">' in text],
                         ["reference/program-flow.md"])
        for page in ("tour.md", "reference/configuration.md"):
            self.assertIn("program-flow.md#encoding)", pages[Path(page)], page)

    def test_error_page(self):
        made = subprocess.check_output([harness.ROOT / "scripts/make-error-page"])
        self.assertTrue(made == (DOCS / "reference/errors.md").read_bytes(),
                        "run scripts/make-error-page > docs/reference/errors.md")


harness.main()
