#!/usr/bin/python3
"""Whatever stops a change to a table, a failing disk or a kill, leaves the old state or the new one."""
import bisect
import random
import time

from harness import TuvakTest, main

STRUCTURE = "people\nid dd 7 0\nname re 12\n$\n"
MOST_CALLS = 255
TIDYING_CALLS = 5  # the last few, whose failure need not stop the program


def filling(count):
    return f""".es
%cpo
people
%
_openw r people
i=0
k=0
.do(i < {count})
i+=1
k+=7919
.if(k >= 200003) k-=200003
r.id=i
r.name:="N'k'"
_write r 0
.end_do
_close r
"""


def index(name, key):
    return f"%ind\npeople\n{name}\n{key}.\n" + ("%\n" if "." in name else "id>0;\n%\n")


def digest(table):
    """A program that prints the number of records and a sum that depends on their order."""
    return f""".es
_openr r {table}
count=$strlen
i=0
low=0
high=0
.do(i < count)
i+=1
_read +r
low+=r.id
high+=low
.end_do
;'count' 'high'
bye
"""


# What is changed, the table through which the change shows, and what must be there before.
CHANGES = {
    "sort": ("%tri\npeople\nname.\n%\n", "people", ""),
    "separate index": (index("byname", "name"), "byname", index("byname", "id-")),
    "tree": (index("people.x01", "name"), "people.x01", index("people.x01", "id-")),
}


class Interruption(TuvakTest):
    def prepare(self, count, before):
        self.write("people.rsd", STRUCTURE)
        self.output_of(filling(count) + before + "bye\n")
        return {path: path.read_bytes() for path in self.dir.iterdir()}

    def restore(self, files):
        for path in self.dir.iterdir():
            path.unlink()
        for path, contents in files.items():
            path.write_bytes(contents)

    def states(self, change, table, files):
        """The digests before and after the change, and how long it takes."""
        old = self.output_of(digest(table))
        began = time.monotonic()
        self.output_of(change + "bye\n")
        duration = time.monotonic() - began
        new = self.output_of(digest(table))
        self.assertNotEqual(old, new)
        self.restore(files)
        return old, new, duration

    def succeeds(self, program, files, fault):
        """Runs the program on the given files with a fault. It must come to its end, or say why not."""
        self.restore(files)
        result = self.attempt(program + ";done\nbye\n", env={"TUVAK_FAULT": fault, "TUVAK_RETRY_PAUSE": "0"})
        self.assertIn(result.returncode, (0, 1), f"{fault}: {result.stderr}")
        succeeded = result.stdout.endswith("done\n")
        self.assertTrue(succeeded or result.stderr, f"{fault} failed in silence")
        return succeeded

    def calls_of(self, program, files):
        """The number of the first file call that the program can do without, together with all later ones."""
        return bisect.bisect(range(MOST_CALLS), False, lo=1,
                             key=lambda call: self.succeeds(program, files, f"any:{call}+"))

    def each_failure(self, program, files):
        """Runs the program with a failure at each of its file calls in turn; those of the start-up are left out."""
        first, last = self.calls_of("", files), self.calls_of(program, files)
        self.assertTrue(first < last < MOST_CALLS, (first, last))
        for call in range(first, last + TIDYING_CALLS):
            yield call, self.succeeds(program, files, f"any:{call}")

    def test_failing_file_calls(self):
        for name, (change, table, before) in CHANGES.items():
            with self.subTest(name):
                files = self.prepare(40, before)
                old, new, _ = self.states(change, table, files)
                for call, succeeded in self.each_failure(change, files):
                    self.assertIn(self.output_of(digest(table)), [new] if succeeded else [old, new], f"call {call}")

    def test_failing_file_calls_while_a_table_is_created(self):
        files = self.prepare(40, "")
        old = self.output_of(digest("people"))
        creation = "_openw r people\nr.id=7\n_write r 0\n_close r\n"
        for call, succeeded in self.each_failure(creation, files):
            self.assertIn(self.output_of(digest("people")), ["1 7\n"] if succeeded else [old, "0 0\n", "1 7\n"],
                          f"call {call}")

    def test_kills(self):
        chance = random.Random(15)
        for name, (change, table, before) in CHANGES.items():
            with self.subTest(name):
                files = self.prepare(5000, before)
                old, new, duration = self.states(change, table, files)
                for _ in range(8):
                    self.restore(files)
                    self.write("change.prg", change + "bye\n")
                    with self.start("change") as process:
                        time.sleep(chance.uniform(0, duration))
                        process.kill()
                    self.assertIn(self.output_of(digest(table)), [old, new])

    def test_written_records_survive_a_killed_writer(self):
        self.prepare(3, "")
        self.write("append.prg", "_openrw r people\nr.id=4\n_write r 4\nr.id=5\n_write r 5\n;written\n;\n.asks s\n")
        with self.start("append") as process:
            self.assertEqual(process.stdout.readline(), "written\n")
            process.kill()
        self.assertEqual(self.output_of(digest("people")), "5 35\n")


main()
