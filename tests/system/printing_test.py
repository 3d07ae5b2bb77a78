#!/usr/bin/python3
"""The system's printers, from a print service of our own: a private scheduler on the loopback with one queue whose
back end writes each job into a file."""
import os
import re
import shutil
import socket
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from harness import ROOT, TuvakTest, main

CUPSD = "/usr/sbin/cupsd"
QUEUE = "pokus"

BACK_END = """#!/bin/sh
# tofile:/path writes each job into that file.
if [ $# -eq 0 ]; then echo 'file tofile "Unknown" "File"'; exit 0; fi
target=${DEVICE_URI#tofile:}
if [ $# -ge 6 ]; then cat "$6" > "$target.part"; else cat > "$target.part"; fi
mv "$target.part" "$target"
"""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class PrintService:
    """A scheduler that lives as long as the tests."""

    def __init__(self):
        self.root = Path(tempfile.mkdtemp(prefix="tuvak-cups-"))
        self.port = free_port()
        self.server = f"127.0.0.1:{self.port}"
        self.output = self.root / "out"
        for folder in ("spool", "cache", "state", "log", "tmp", "bin/backend", "out"):
            (self.root / folder).mkdir(parents=True)
        for folder in ("out", "tmp"):
            (self.root / folder).chmod(0o1777)
        os.chmod(self.root, 0o755)
        for part in ("filter", "daemon", "cgi-bin", "monitor", "notifier", "driver"):
            if Path(f"/usr/lib/cups/{part}").exists():
                (self.root / "bin" / part).symlink_to(f"/usr/lib/cups/{part}")
        back_end = self.root / "bin/backend/tofile"
        back_end.write_text(BACK_END)
        back_end.chmod(0o755)
        (self.root / "cupsd.conf").write_text(
            f"Listen {self.server}\nLogLevel warn\nWebInterface No\nDefaultAuthType None\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
        (self.root / "cups-files.conf").write_text("\n".join([
            "FileDevice Yes", f"ServerRoot {self.root}", f"RequestRoot {self.root}/spool",
            f"CacheDir {self.root}/cache", f"StateDir {self.root}/state", f"TempDir {self.root}/tmp",
            f"ErrorLog {self.root}/log/error_log", f"AccessLog {self.root}/log/access_log",
            f"PageLog {self.root}/log/page_log", f"ServerBin {self.root}/bin", "DataDir /usr/share/cups",
            "SystemGroup root", ""]))
        self.process = subprocess.Popen([CUPSD, "-f", "-c", str(self.root / "cupsd.conf"), "-s",
                                         str(self.root / "cups-files.conf")], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.wait_until(lambda: "scheduler is running" in self.admin("lpstat", "-r").stdout)
        result = self.admin("lpadmin", "-p", QUEUE, "-v", f"tofile:{self.output}/{QUEUE}.pdf", "-E")
        if result.returncode != 0:
            raise RuntimeError(result.stderr)

    def admin(self, *command):
        return subprocess.run([command[0], "-h", self.server, *command[1:]], capture_output=True, encoding="utf-8")

    @staticmethod
    def wait_until(ready, seconds=20):
        deadline = time.monotonic() + seconds
        while not ready():
            if time.monotonic() > deadline:
                raise TimeoutError("the print service did not come up")
            time.sleep(0.2)

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        shutil.rmtree(self.root, ignore_errors=True)


@unittest.skipUnless(Path(CUPSD).exists(), "no print scheduler installed")
class PrintingTest(TuvakTest):
    @classmethod
    def setUpClass(cls):
        cls.service = PrintService()

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()

    def env(self):
        return {"CUPS_SERVER": self.service.server}

    def fresh_output(self):
        """Where the queue's next job will be, with the last one gone."""
        document = self.service.output / f"{QUEUE}.pdf"
        document.unlink(missing_ok=True)
        return document

    def test_the_queue_is_listed_and_a_report_arrives_as_a_pdf(self):
        self.write("a.txt", "Faktura 2026/117\r\nCelkem 1 234,50\r\n")
        document = self.fresh_output()
        output = self.output_of("\n".join([
            ".enable substitution", ".prnfirst", ";'$strlen' '$filerr' '$eof' '$prn'", ".prnnext 2", ";'$eof'",
            "%lst", "ce.", "a.txt", "%", "bye", ""]), env=self.env())
        self.assertEqual(output.splitlines(), [f"1 1 n {QUEUE}|2|009|Local Raw Printer", "y"])
        PrintService.wait_until(document.exists)
        self.assertTrue(document.read_bytes().startswith(b"%PDF-"))
        text = subprocess.run(["pdftotext", str(document), "-"], capture_output=True, encoding="utf-8").stdout
        self.assertIn("Faktura 2026/117", text)
        self.assertIn("Celkem 1 234,50", text)

    def test_setprns_turns_and_sizes_the_pages_of_later_jobs(self):
        self.write("a.txt", "Faktura 2026/117\r\n")
        document = self.fresh_output()
        # Landscape on the queue's own paper, then A3 by its code, then back to the printer's own page.
        output = self.output_of("\n".join([
            ".enable substitution", f'.setprns "{QUEUE}", 1', ";'$poc1' '$poc2' '$exstat' '$stav'",
            "%lst", "ce.", "a.txt", "%", '.setprns "", 2, 8', ";'$poc1' '$poc2' '$exstat' '$stav'", "bye", ""]),
            env=self.env())
        self.assertEqual(output.splitlines(), ["2 9 210 297", "1 9 420 297"])
        PrintService.wait_until(document.exists)
        info = subprocess.run(["pdfinfo", str(document)], capture_output=True, encoding="utf-8").stdout
        self.assertRegex(info, r"Page size:\s+817.8 x 561.12 pts")
        document = self.fresh_output()
        self.output_of(f'.setprns "", 2, 8\n.setprns "{QUEUE}"\n%lst\nce.\na.txt\n%\nbye\n', env=self.env())
        PrintService.wait_until(document.exists)
        info = subprocess.run(["pdfinfo", str(document)], capture_output=True, encoding="utf-8").stdout
        self.assertRegex(info, r"Page size:\s+561.12 x 817.8 pts")

    def test_an_escape_printer_on_a_raw_queue_gets_its_bytes_unchanged(self):
        shutil.copy(ROOT / "tests/programs/printers/common.files/esc.drv", self.dir)
        self.write("a.txt", "abc\r\nxxa\r\n")
        document = self.fresh_output()
        self.output_of('.setprn "esc.drv"\n%lst\nce.\na.txt\n%\nbye\n',
                       env=self.env() | {"TUVAK_PORTS": f"LPT1=cups:{QUEUE}"})
        PrintService.wait_until(document.exists)
        job = document.read_bytes()
        self.assertTrue(job.startswith(b"\x1b@\r\x1bP\x1bQ\x1b%1"), job[:20])
        self.assertTrue(job.endswith(b"Abc\r\n\x1bnXX\x1bf\x1b@A\r\n\r\x0c"), job[-30:])

    def test_page_prints_one_empty_page(self):
        document = self.fresh_output()
        self.output_of(".page\nbye\n", env=self.env())
        PrintService.wait_until(document.exists)
        info = subprocess.run(["pdfinfo", str(document)], capture_output=True, encoding="utf-8").stdout
        self.assertRegex(info, r"Pages:\s+1\n")

    def test_the_screen_prints_as_a_picture_of_it(self):
        document = self.fresh_output()
        self.output_of(".es\n;Faktura 2026/117\n.wait\nbye\n", keys="{Ctrl+PrintScreen}{Enter}", env=self.env())
        PrintService.wait_until(document.exists)
        pictures = subprocess.run(["pdfimages", "-list", str(document)], capture_output=True,
                                  encoding="utf-8").stdout.splitlines()[2:]
        self.assertEqual(len(pictures), 1, pictures)
        self.assertEqual(pictures[0].split()[3:5], ["640", "400"])

    def test_the_menu_prints_a_test_page_and_shows_the_printer_parameters(self):
        document = self.fresh_output()
        result = self.attempt(".wait\n.wait\nbye\n", keys="{menu Zkouška tisku}x{idle 300}{menu Parametry tisku}x",
                              env=self.env())
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.splitlines(), [
            f"Parametry tisku - {QUEUE}: DPI vodorovně/svisle: 600/600", 'délka strany: 11.693", 297 mm,',
            'počet řádků: 70 1/6", 93 1/8"', "počet barevných rovin: 1"])
        PrintService.wait_until(document.exists)
        text = subprocess.run(["pdftotext", "-raw", str(document), "-"], capture_output=True, encoding="utf-8").stdout
        self.assertEqual(text.count("Zkouška tisku"), 25, text)
        # Each face steps through the pitches 5, 10, 12, 17 and 20 to the inch, six lines to the inch and then eight:
        # the word is 7 characters of its pitch wide, in points, and the lines are 12 or 9 points apart.
        boxes = subprocess.run(["pdftotext", "-bbox", str(document), "-"], capture_output=True,
                               encoding="utf-8").stdout
        words = sorted((float(top), float(right) - float(left)) for left, top, right in re.findall(
            r'xMin="([\d.]+)" yMin="(-?[\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">Zkouška<', boxes))
        self.assertEqual([round(width, 1) for _, width in words[:5]], [100.8, 50.4, 42.0, 29.4, 25.2])
        gaps = [round(below[0] - above[0]) for above, below in zip(words, words[1:])]
        self.assertEqual(gaps[:4] + gaps[15:19], [12] * 4 + [9] * 4, gaps)

    def test_the_print_dialogs_choose_the_printer_pages_and_copies(self):
        # The queue from the list, the first page as offered, the last one typed, two copies; then the set-up; then
        # the range dialog given up with Esc.
        keys = "{Enter}{Enter}" + "{Backspace}" * 5 + "3{Enter}{Backspace}2{Enter}" + "{Enter}" + "{Esc}"
        output = self.output_of("\n".join([
            ".enable substitution", ".setprnp", ";'$filerr' '$strlen' '$exstat' '$poc1' '$poc2' '$stav' 'lname'",
            ".setprnd", ";'$filerr' '$poc1' '$poc2' '$exstat' '$stav'", ".setprnp", ";'$filerr'", "bye", ""]),
            keys=keys, env=self.env())
        self.assertEqual(output.splitlines(), [f"1 1 3 2 9 1 {QUEUE}", "1 2 9 297 210", "0"])

    def test_the_abort_box_gives_up_the_job_at_esc(self):
        # The screen line of the configuration asks for the box in its column 16, and "dialog" is the same switch.
        self.write("abort.i5w", "<017>,<007>\n/\nV\n" + " " * 15 + "+\n-\n")
        self.write("a.txt", "Faktura 2026/117\r\n")
        printing = "%lst\nce.\na.txt\n%\nbye\n"
        for switches, boxed in ((".initx 1,abort.i5w\n", True), (".enable dialog\n", True),
                                (".initx 1,abort.i5w\n.disable dialog\n", False)):
            with self.subTest(switches=switches):
                if boxed:
                    document = self.fresh_output()
                    self.output_of(switches + printing, env=self.env())
                    PrintService.wait_until(document.exists)
                document = self.fresh_output()
                result = self.attempt(switches + printing, keys="{Esc}", env=self.env())
                if boxed:
                    self.assertIn("chyba 88", result.stderr)
                    time.sleep(1)
                    self.assertFalse(document.exists())
                else:
                    PrintService.wait_until(document.exists)

    def test_only_a_known_printer_can_be_chosen(self):
        output = self.output_of("\n".join([
            ".enable substitution", f'.setprns "{QUEUE.upper()}"', ".onerr missing", '.setprns "none"', ";chosen",
            "bye", ".missing:", ";error '$filerr'", "bye", ""]), env=self.env())
        self.assertEqual(output.splitlines(), ["error 341"])

    def test_without_a_print_service_printing_reports_no_printer(self):
        self.write("a.txt", "x\r\n")
        result = self.attempt("%lst\nce.\na.txt\n%\nbye\n", env={"CUPS_SERVER": f"127.0.0.1:{free_port()}"})
        self.assertIn("148", result.stderr)


if __name__ == "__main__":
    main()
