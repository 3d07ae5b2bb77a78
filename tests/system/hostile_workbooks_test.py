#!/usr/bin/python3
"""Workbooks whose parts inflate far beyond their size are read in bounded time and memory."""
import resource
import subprocess
import sys
import time
import zipfile

from harness import NO_DISPLAY, TUVAK, TuvakTest, main

INFLATED = 1536 << 20
BLOCK = b" " * (1 << 20)
RELATED = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
WORKBOOK = f'<workbook xmlns:r="{RELATED}"><sheets><sheet name="A" sheetId="1" r:id="rId1"/></sheets></workbook>'
# The most memory that reading a workbook may take beyond what the program takes to start.
MEMORY_BOUND_KB = 100 << 10
TIME_BOUND = 20


def write_inflating(package, member, prefix=b""):
    """A member of blanks that inflates to 1.5 GB, written without holding it whole."""
    with package.open(member, "w", force_zip64=False) as stream:
        stream.write(prefix)
        for _ in range(INFLATED // len(BLOCK)):
            stream.write(BLOCK)


class HostileWorkbooks(TuvakTest):
    def measured(self, program):
        """Runs a program in a process of its own, and gives its output, its time and its peak memory in KB."""
        self.write("main.prg", program)
        probe = ("import resource, subprocess, sys\n"
                 "done = subprocess.run(sys.argv[1:], capture_output=True, text=True, errors='replace')\n"
                 "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n"
                 "print(done.stdout + done.stderr)\n")
        start = time.perf_counter()
        done = subprocess.run([sys.executable, "-c", probe, TUVAK, "main"], cwd=self.dir, env=NO_DISPLAY,
                              capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=120)
        memory, output = done.stdout.split("\n", 1)
        return output, time.perf_counter() - start, int(memory)

    def assertBounded(self, program):
        _, _, baseline = self.measured("bye\n")
        output, seconds, memory = self.measured(program)
        self.assertLess(seconds, TIME_BOUND, output)
        self.assertLess(memory - baseline, MEMORY_BOUND_KB, output)
        return output

    def test_a_workbook_part_too_large_to_read_is_refused(self):
        with zipfile.ZipFile(self.dir / "book.xlsx", "w", zipfile.ZIP_DEFLATED, compresslevel=1) as package:
            write_inflating(package, "xl/workbook.xml", WORKBOOK.encode())
        output = self.assertBounded(".enable substitution\n.onerr refused\n%xls\nsh.\nbook.xlsx\n%\n;listed\nbye\n.refused:\n;'$filerr'\n"
                                    "bye\n")
        self.assertEqual(output.split(), ["11"])

    def test_a_sheet_that_inflates_without_end_is_searched_only_so_far(self):
        with zipfile.ZipFile(self.dir / "book.xlsx", "w", zipfile.ZIP_DEFLATED, compresslevel=1) as package:
            package.writestr("xl/workbook.xml", WORKBOOK)
            write_inflating(package, "xl/worksheets/sheet1.xml", b"<worksheet><sheetData>")
        output = self.assertBounded(".enable substitution\n%xls\nsh.\nbook.xlsx\n%\n;filled '$list1'\nbye\n")
        self.assertEqual(output.strip(), "filled A")

    def test_many_namespaces_and_sheets_take_time_in_proportion(self):
        count = 60_000
        declarations = "".join(f' xmlns:n{n}="urn:{n}"' for n in range(count))
        sheets = f'<sheet name="A" sheetId="1" r:id="rId1"/>' * count
        workbook = f'<workbook xmlns:r="{RELATED}"{declarations}><sheets>{sheets}</sheets></workbook>'
        with zipfile.ZipFile(self.dir / "book.xlsx", "w", zipfile.ZIP_DEFLATED) as package:
            package.writestr("xl/workbook.xml", workbook)
            package.writestr("xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>")
        output = self.assertBounded(".enable substitution\n%xls\nsh.\nbook.xlsx\n%\n;'$list1'\nbye\n")
        self.assertEqual(output.strip(), "")


if __name__ == "__main__":
    main()
