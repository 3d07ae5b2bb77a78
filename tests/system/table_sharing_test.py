#!/usr/bin/python3
"""Several stations work on one table."""
import random
import time

from harness import TuvakTest, main

CREATE = "_openw r (n(dd:6)) t\n_write r 0\n_close r\nbye\n"
READY = ";ready\n;\n.asks go\n"
# The two ways of building the trees anew: the file alone, and the definitions of its trees.
REBUILDS = {"file": "%ind\nt.x__\n%\n", "definitions": "%ind\nt\nt.x01\nn-,name.\nt\nt.x02\nname.\n%\n"}


class Sharing(TuvakTest):
    def test_updates_under_a_lock_and_appends_are_never_lost(self):
        self.output_of(CREATE)
        self.write("station.prg", """_openrw r t
i=0
.do(i < 500)
i+=1
_read r 1
.again:
_lock +r
.ift $eof .goto again
r.n+=1
_write r 1
_unlock r
_write r 0
.end_do
_close r
bye
""")
        for station in [self.start("station") for _ in range(4)]:
            self.assertEqual(station.communicate(timeout=200), ("", ""))
        total = self.output_of(".enable substitution\n_openr r t\nc=$strlen\n_find r n<0\n_read r 1\n;'c' 'r.n'\nbye\n")
        self.assertEqual(total.split(), ["2001", "2000"])

    def run_together(self, *names):
        """The stations start, wait for a line, and so set to work at the same moment."""
        stations = [self.start(name) for name in names]
        for station in stations:
            station.stdout.readline()
        for station in stations:
            station.stdin.write("\n")
            station.stdin.flush()
        for station in stations:
            self.assertEqual((station.communicate(timeout=200)[1], station.returncode), ("", 0))

    def test_stations_that_all_find_a_table_missing_share_one(self):
        tables = [f"t{i}.{'dbf' if i % 2 else 'rda'}" for i in range(40)]
        self.write("station.prg", READY + "".join(f"_openrw r (m(tx)) {table}\nr.m:=\"memo\"\n_write r 0\n_close r\n" for table in tables) + "bye\n")
        self.run_together(*["station"] * 4)
        counts = "".join(f"_openr r {table}\nn=$strlen\n_read r 1\n;'n':'r.m'\n_close r\n" for table in tables)
        self.assertEqual(self.output_of(f".enable substitution\n{counts}bye\n").split(), ["4:memo"] * len(tables))
        self.assertEqual(list(self.dir.glob("*$")), [])

    def test_trees_written_by_two_stations_equal_a_fresh_build(self):
        build = "%ind\nt\nt.x01\nname.\nt\nt.x02\nn-,name.\n%\n"
        self.output_of("_openw r (n(dd:6),name(re:3)) t\n" + "_write r 0\n" * 20 + f"_close r\n{build}bye\n")
        for seed in (1, 2):
            rng = random.Random(seed)
            changes = "".join(f"_findrec r {rng.randint(1, 20)}\nr.n={rng.randint(-9, 9)}\n"
                              f"r.name:=\"{''.join(rng.choices('achiH', k=3))}\"\n_write r {rng.randint(0, 1)}\n" for _ in range(200))
            self.write(f"station{seed}.prg", f"{READY}_openrw r t.x0{seed}\n{changes}_close r\nbye\n")
        self.write("reader.prg", READY + "_openr r t.x01\n" + "_findrec r 7\n_read +r\n_read --r\n" * 600 + "bye\n")
        self.run_together("station1", "station2", "reader")

        walks = "".join(f"_openr r t.x0{tree}\n_read {first}r\n.do(0 < 1)\n.ift $eof .break\n;'$strlen'\n_read {first[0]}r\n.end_do\n_close r\n"
                        for tree in (1, 2) for first in ("++", "--"))
        orders = [self.output_of(f".enable substitution\n{before}{walks}bye\n").split() for before in ("", "%ind\nt.x__\n%\n", build)]
        self.assertGreater(len(orders[0]), 4 * 100)
        self.assertEqual(orders[:2], [orders[2]] * 2)

    def test_a_rebuild_of_the_trees_loses_no_write_through_them(self):
        self.rebuild_beside_writers(REBUILDS["file"])

    def test_trees_built_anew_from_their_definitions_lose_no_write_through_them(self):
        self.rebuild_beside_writers(REBUILDS["definitions"])

    def rebuild_beside_writers(self, rebuild_answers):
        self.output_of("_openw r (n(dd:6),name(re:4)) t\ni=0\n.do(i < 300000)\ni+=1\nr.n=i\n_write r 0\n.end_do\n_close r\n"
                       f"{REBUILDS['definitions']}bye\n")
        self.write("rebuild.prg", f".enable substitution\n.onerr refused\n{rebuild_answers};rebuilt\nbye\n"
                                  ".refused:\n;'$filerr'\nbye\n")
        self.write("writer.prg", ".enable substitution\n_openrw r t.x01\nr.name:=\"'p0'\"\n_write r 0\n_close r\nbye\n")
        # Writers that wait for the rebuild try again every millisecond, so that some come the moment it lets go.
        quick = {"TUVAK_RETRY_PAUSE": "1"}
        writers = {}
        # A writer that opens the trees before the rebuild has them makes it refuse with 53, which is sound; on a
        # loaded machine that can happen, so the rebuild is tried again, with the writers it met kept.
        for attempt in range(3):
            rebuild = self.start("rebuild", env=quick)
            time.sleep(0.3 * (attempt + 1))
            # They come while the rebuild runs, and a few after it.
            for number in range(60):
                if rebuild.poll() is not None:
                    break
                writers[f"w{attempt}{number:02}"] = self.start("writer", f"w{attempt}{number:02}", env=quick)
                time.sleep(0.004)
            outcome = rebuild.communicate(timeout=200)
            if outcome != ("53\n", ""):
                break
        self.assertEqual(outcome, ("rebuilt\n", ""))
        for number in range(60, 63):
            writers[f"w{number}"] = self.start("writer", f"w{number}", env=quick)
        written = {name for name, writer in writers.items() if writer.communicate(timeout=200) == ("", "")}
        self.assertGreater(len(written), 0)
        walks = "".join(f"_openr r t.x0{tree}\n_search r name>\"v\"\n.do(0 < 1)\n.ift $eof .break\n;'r.name'\n_read +r\n"
                        ".end_do\n_close r\n" for tree in (1, 2))
        found = self.output_of(f".enable substitution\n{walks}bye\n").split()
        self.assertEqual(sorted(found), sorted(list(written) * 2))

    def test_a_rebuild_waits_for_a_station_that_holds_the_trees_or_refuses(self):
        self.output_of("_openw r (n(dd:6),name(re:3)) t\n_write r 0\n_close r\n" + REBUILDS["definitions"] + "bye\n")
        self.write("holder.prg", "_openrw r t.x01\nr.name:=\"a\"\n_write r 0\n;open\n;\n.asks go\n"
                                 "r.name:=\"z\"\n_write r 0\n_close r\nbye\n")
        walks = "".join(f"_openr r t.x0{tree}\n_read --r\n;'$strlen' 'r.name'\n_close r\n" for tree in (1, 2))
        # With short pauses the tries run out while the holder waits; with longer ones it lets go in the meantime.
        for form, answers in REBUILDS.items():
            self.write(f"rebuild_{form}.prg", f".enable substitution\n.onerr refused\n{answers};rebuilt\nbye\n"
                                              ".refused:\n;'$filerr'\nbye\n")
            for pause, outcome in (("5", "53"), ("100", "rebuilt")):
                with self.subTest(form=form, outcome=outcome):
                    holder = self.start("holder")
                    self.assertEqual(holder.stdout.readline().strip(), "open")
                    rebuild = self.start(f"rebuild_{form}", env={"TUVAK_RETRY_PAUSE": pause})
                    if outcome == "53":
                        self.assertEqual(rebuild.communicate(timeout=60), ("53\n", ""))
                    time.sleep(0.5)
                    self.assertEqual(holder.communicate("\n", timeout=60), ("\n", ""))
                    self.assertEqual(rebuild.communicate(timeout=60), (outcome + "\n", ""))
                    # Both of the holder's writes are in the table and in both trees.
                    count = self.output_of(".enable substitution\n_openr r t\n;'$strlen'\nbye\n").split()
                    self.assertEqual(self.output_of(f".enable substitution\n{walks}bye\n").split(), [count[0], "z"] * 2)

    def test_lock_tells_of_a_holder_and_of_a_change(self):
        self.output_of(CREATE)
        self.write("holder.prg", "_openrw r t\n_read r 1\n_lock r\n;locked\n;\n.asks go\nr.n=5\n_write r 1\n_close r\nbye\n")
        self.write("other.prg", """.enable substitution
_openrw r t
_read r 1
_lock r
;'$filerr'
;
.asks go
_lock r
;'$filerr' '$strlen' '$eof'
bye
""")
        holder = self.start("holder")
        self.assertEqual(holder.stdout.readline().strip(), "locked")
        other = self.start("other", env={"TUVAK_RETRY_PAUSE": "5"})
        self.assertEqual(other.stdout.readline().strip(), "3")
        holder.communicate("\n", timeout=60)
        self.assertEqual(other.communicate("\n", timeout=60)[0].split()[-3:], ["1", "1", "y"])

    def test_a_locked_read_behind_a_search_sees_another_stations_write(self):
        # The search bisects the ordered table and keeps what it read; the lock must still read the record afresh.
        self.output_of("_openw r (n(dd:6),w(re:8)) t\ni=0\n.do(i < 3000)\ni+=1\nr.n=i\nr.w:=\"old\"\n_write r 0\n"
                       ".end_do\n_close r\n%tri\nt\nn.\n%\nbye\n")
        self.write("searcher.prg", """.enable substitution
.enable binary_search
_openrw r t
_search r n == 1500
;found 'r.w' '$strlen'
;
.asks go
_search r n == 1500
_lock +r
;locked 'r.w'
_unlock r
_close r
bye
""")
        searcher = self.start("searcher")
        self.assertEqual(searcher.stdout.readline().split(), ["found", "old", "1500"])
        self.output_of("_openrw r t\n_read r 1500\n_lock +r\nr.w:=\"new\"\n_write r 1500\n_unlock r\n_close r\nbye\n")
        self.assertEqual(searcher.communicate("\n", timeout=60)[0].split()[-2:], ["locked", "new"])

    def test_a_lock_after_its_own_writes_sees_another_stations_write(self):
        # The writer's cache outlives its own writes; taking the lock again must still show what another station wrote.
        self.output_of("_openw r (n(dd:6),w(re:8)) t\ni=0\n.do(i < 3000)\ni+=1\nr.n=i\nr.w:=\"old\"\n_write r 0\n"
                       ".end_do\n_close r\nbye\n")
        self.write("writer.prg", """.enable substitution
_openrw r t
_read r 1499
_read r 1500
r.w:="mine"
_write r 1500
;ready 'r.w'
;
.asks go
_lock r
_read r 1499
a:=r.w
_read r 3001
;locked 'a' 'r.w'
_unlock r
bye
""")
        writer = self.start("writer")
        self.assertEqual(writer.stdout.readline().split(), ["ready", "mine"])
        self.output_of("_openrw r t\n_read r 1499\n_lock +r\nr.w:=\"theirs\"\n_write r 1499\n_unlock r\n"
                       "r.w:=\"added\"\n_write r 0\n_close r\nbye\n")
        self.assertEqual(writer.communicate("\n", timeout=60)[0].split()[-3:], ["locked", "theirs", "added"])

    def test_a_reader_sees_the_last_of_many_quick_writes_of_a_station_that_stays(self):
        # Quick writes after one another may leave the time of change as the first of them set it.
        self.output_of(CREATE)
        self.write("writer.prg", "_openrw r t\ni=0\n.do(i < 30000)\ni+=1\n_read r 1\nr.n+=1\n_write r 1\n.end_do\n"
                                 ";written\n;\n.asks go\n_close r\nbye\n")
        self.write("reader.prg", ".enable substitution\n_openr r t\n_read r 1\n;ready\n;\n.asks go\n.do(r.n < 30000)\n"
                                 "_read r 1\n.end_do\n;seen 'r.n'\nbye\n")
        reader = self.start("reader")
        self.assertEqual(reader.stdout.readline().strip(), "ready")
        writer = self.start("writer")
        reader.stdin.write("\n")
        reader.stdin.flush()
        self.assertEqual(writer.stdout.readline().strip(), "written")
        self.assertEqual(reader.communicate(timeout=60)[0].split(), ["seen", "30000"])
        self.assertEqual((writer.communicate("\n", timeout=60)[1], writer.returncode), ("", 0))
        self.assertEqual(self.output_of(".enable substitution\n_openrw r t\n_read r 1\n;'r.n'\nbye\n").split(), ["30000"])


main()
