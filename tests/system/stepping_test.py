#!/usr/bin/python3
"""The keys that steer a listing, in the real window."""
import harness
from desktop import DesktopTest


class Listing(DesktopTest):
    def listed_with(self, *keys):
        self.write("a.txt", "a1\na2\na3\n\fb1\nb2\n\fc1\nc2\n")
        self.launch(".open #1 ready\n.close #1\n%lst\nso,hs. out.txt\na.txt\n%\nbye\n")
        self.await_file("ready")
        self.press(*keys)
        self.assertEqual(self.exit_code(), 0, self.process.stderr.read())
        return (self.dir / "out.txt").read_text().split()

    def test_printing_is_switched_off_and_on_and_stopped(self):
        self.assertEqual(self.listed_with("n", "t", "c"), ["a1", "a3"])

    def test_page_keys_move_between_form_feeds(self):
        keys = ["Next", "s", "ctrl+Next", "Prior", "ctrl+Prior", "q"]
        self.assertEqual(" ".join(self.listed_with(*keys)), "a1 b1 c1 b1 a1 a2 a3 b1 b2 c1 c2")

    def test_a_search_goes_to_the_page_of_its_match(self):
        self.assertEqual(self.listed_with("alt+d", "C", "2", "Return", "c"), ["a1", "c1"])


harness.main()
