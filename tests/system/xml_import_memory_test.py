#!/usr/bin/python3
"""A document of many distinct names is imported in memory in proportion to what the import stores, not far beyond."""
import subprocess
import sys

from harness import NO_DISPLAY, TUVAK, TuvakTest, main

NAMES = 200_000
# The most memory that the import may take beyond what the program takes to start, against the bytes that it writes:
# the definition, which holds a line for every name, and the record.
STORED_BYTES_FACTOR = 3
# Imports the document, then reads the record through the table named by the document.
IMPORT = (".ver 3\n.enable substitution\n%xml\n.\nnames.xml\nnames\n%\n"
          "_openr n names.xml\n_read n 1\n;'n.e0' 'n.k0' 'n.e199999'\n_close n\nbye\n")
# Freed memory that a sanitizer holds back would count as taken.
SANITIZER_OPTIONS = "quarantine_size_mb=1:"


class XmlImportMemory(TuvakTest):
    def peak_kb(self, program):
        """Runs a program in a process of its own and gives its output and its peak memory in KB."""
        self.write("main.prg", program)
        probe = ("import resource, subprocess, sys\n"
                 "done = subprocess.run(sys.argv[1:], capture_output=True, text=True, errors='replace')\n"
                 "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n"
                 "print(done.stdout + done.stderr)\n")
        environment = NO_DISPLAY | {"ASAN_OPTIONS": SANITIZER_OPTIONS + NO_DISPLAY["ASAN_OPTIONS"]}
        done = subprocess.run([sys.executable, "-c", probe, TUVAK, "main"], cwd=self.dir, env=environment,
                              capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=600)
        memory, output = done.stdout.split("\n", 1)
        return output, int(memory)

    def test_a_document_of_many_names_takes_memory_in_proportion_to_what_is_stored(self):
        # Elements each of a name of their own, every tenth with an attribute of its own, as a peer may send.
        attribute = lambda n: f' k{n}="{n}"' if n % 10 == 0 else ""
        elements = "".join(f"<e{n}{attribute(n)}>{n % 1000}</e{n}>\n" for n in range(NAMES))
        self.write("names.xml", f'<?xml version="1.0" encoding="UTF-8"?>\n<a>\n{elements}</a>\n')
        _, baseline = self.peak_kb("bye\n")
        output, peak = self.peak_kb(IMPORT)
        self.assertIn("1 řádků", output)
        self.assertEqual(output.split()[-3:], ["0", "0", "999"])
        stored_kb = (self.dir / "names.rda").stat().st_size >> 10
        self.assertLess(peak - baseline, STORED_BYTES_FACTOR * stored_kb, output)


if __name__ == "__main__":
    main()
