#!/usr/bin/python3
"""Tables from real ODBC sources: an SQLite file, and a PostgreSQL server that is started here on the loopback."""
import glob
import os
import shutil
import socket
import sqlite3
import subprocess
import tempfile
from pathlib import Path

from harness import TuvakTest, main

LONG_TEXT = "ž" * 19999 + "!"
LISTING = """_openr r {{%s}}
;count '$strlen'
_read --r
.more:
.ift $eof .goto done
t:=r.pozn
.testa t
;'r.cis'|'r.jmeno'|'r.maly'|'r.cena'|'r.den'|'r.cas'|'$strlen'
_read -r
.goto more
.done:
_close r
"""
ROWS = ["count 2",
        "2||0|0|00.00.0000|00.00.0000 00:00:00.0|0",
        "1|Čech|-5|1234.56|01.02.2003|01.02.2003 04:05:06.7|20000"]
TABLE = "create table zak(cis integer, jmeno varchar(10), maly smallint, cena numeric(8,2), den date, cas timestamp, pozn text)"
INSERT = (f"insert into zak values (1, 'Čech', -5, 1234.56, '2003-02-01', '2003-02-01 04:05:06.7', '{LONG_TEXT}'),"
          "(2, null, null, null, '1800-01-01', null, null)")
# More rows than are held at once: each note is over 10,000 characters.
MANY = 400
MOVING = """_openr r {{%s}}
;count '$strlen'
s=0
m=0
_read --r
.back:
.ift $eof .goto backdone
s+=r.cis
t:=r.pozn
.testa t
m+=$strlen
_read -r
.goto back
.backdone:
;back 's' 'm'
_read r 5
_read r 1
;first 'r.cis'
_read r 5
_read +r
;next 'r.cis'
_read r 399
_read r 2
t:=r.pozn
.testa t
;jump 'r.cis' '$strlen'
_read --r
_read r 7
;again 'r.cis'
"""
MOVED = ["count 400", f"back {MANY * (MANY + 1) // 2} {MANY * 10000 + MANY * (MANY + 1) // 2}", "first 1", "next 6",
         "jump 2 10002", "again 7"]
# Columns of bounded width, fetched many rows at a time. Row 4 holds more than its column declares, where the source
# lets it.
BOUNDED = "create table bounded(cis integer, jmeno varchar(10), den date)"
BLOCKS = """_openr r {{%s}}
;count '$strlen'
s=0
_read +r
.forward:
.ift $eof .goto back
s+=r.cis
_read +r
.goto forward
.back:
_read --r
.more:
.ift $eof .goto done
s-=r.cis
_read -r
.goto more
.done:
;left 's'
_read r 700
_read r 3
_read +r
;row 'r.cis' 'r.jmeno' 'r.den'
_read r 257
;row 'r.cis' 'r.jmeno' 'r.den'
_read r 1001
;beyond '$eof'
"""
IN_BLOCKS = ["count 1000", "left 0", "row 4 Čech4xxxxx 01.02.2003", "row 257  00.00.0000", "beyond y"]
# Blocks are fetched ahead while the program reads; a jump in the middle must neither lose nor repeat a row.
JUMPED_MIDWAY = """_openr r {{%s}}
s=0
_read +r
.forward:
.ift $eof .goto done
s+=r.cis
.if(r.cis == 300) _read r 599
_read +r
.goto forward
.done:
;'s'
"""


class OdbcTest(TuvakTest):
    def environment(self):
        return {"ODBCINI": str(self.dir / "odbc.ini"), "HOME": str(self.dir)}

    def lines_of(self, program, **settings):
        return self.output_of(f".enable substitution\n{program}bye\n", env=self.environment() | settings).splitlines()

    def error_of(self, program):
        return self.lines_of(f".onerr failed\n{program};no error\n.failed:\n;'$filerr'\n")


class Sqlite(OdbcTest):
    def setUp(self):
        super().setUp()
        self.database = sqlite3.connect(self.dir / "data.db", isolation_level=None)
        self.addCleanup(self.database.close)
        self.database.executescript(f"{TABLE}; {INSERT}")
        # With StepAPI this driver fetches a row at a time.
        self.write("odbc.ini", f"[src]\nDriver=SQLite3\nDatabase={self.dir}/data.db\nStepAPI=1\n")

    def test_reads_every_row_backward(self):
        self.assertEqual(self.lines_of(LISTING % "src\\zak"), ROWS)

    def test_moves_among_more_rows_than_are_held(self):
        self.database.execute("create table many(cis integer, pozn text)")
        self.database.execute("begin")
        self.database.executemany("insert into many values (?, ?)", ((i, "x" * (10000 + i)) for i in range(1, MANY + 1)))
        self.database.execute("commit")
        for settings in ({}, {"TUVAK_FORWARD_ONLY": "1"}):
            self.assertEqual(self.lines_of(MOVING % "src\\many", **settings), MOVED, settings)
            self.assertEqual(self.lines_of(MOVING % "src „select * from many„", **settings), MOVED, settings)

    def test_reads_rows_of_bounded_columns_in_blocks(self):
        self.database.execute(BOUNDED)
        self.database.execute("begin")
        self.database.executemany("insert into bounded values (?, ?, ?)",
                                  ((i, None if i == 257 else "Čech4xxxxx" + "y" * 30 if i == 4 else f"Čech{i}",
                                    None if i == 257 else "2003-02-01") for i in range(1, 1001)))
        self.database.execute("commit")
        for settings in ({}, {"TUVAK_FORWARD_ONLY": "1"}):
            self.assertEqual(self.lines_of(BLOCKS % "src\\bounded", **settings), IN_BLOCKS, settings)
            self.assertEqual(self.lines_of(JUMPED_MIDWAY % "src\\bounded", **settings), ["365950"], settings)

    def test_lists_tables_and_runs_statements(self):
        self.assertEqual(self.lines_of("""_openr t {{src[?]}}
_read t 1
;'t.table_name'
_openr r {{src[zak]#8}}
_sqlexec r update zak
  set maly=7;
;changed '$stav'
_search r cis==1
;'r.jmeno' 'r.maly'
_sqlexec r select * from zak where cis=2;
_read +r
;found '$stav' 'r.cis'
"""), ["zak", "changed 2", "Čech 7", "found 1 2"])

    def test_a_value_keeps_its_own_type_whatever_its_column_declares(self):
        self.database.execute("insert into zak(cis, den) values (12.5, '2003-2-1T04:05')")
        self.assertEqual(self.lines_of("""_openr r {{src\\zak}}
_read r 3
;'r.cis' 'r.den'
"""), ["12.5 01.02.2003"])

    def test_a_statement_is_a_table_that_can_be_copied(self):
        self.write("copy.prg", """\ufeff.disable substitution
_openr r {{src „select cis, upper('}') as znak, pozn from zak
  where cis < 2 /* ( */„}}
_read r 1
_openw w r= copy
_move r w
_write w 0
_close w
.enable substitution
""")
        self.assertEqual(self.lines_of("@copy\n_openr c copy\nn=$strlen\n_read c 1\nt:=c.pozn\n.testa t\n;'n' 'c.cis' 'c.znak' '$strlen'\n"),
                         ["1 1 } 20000"])

    def test_a_table_name_cannot_become_a_statement(self):
        self.assertEqual(self.error_of('_openr r {{src\\zak"; DROP TABLE zak; --}}\n'), ["354"])
        self.assertEqual(self.database.execute("select count(*) from zak").fetchone(), (2,))

    def test_a_double_quote_is_part_of_the_table_name(self):
        self.database.execute('create table "a""b" (cis integer)')
        self.database.execute('insert into "a""b" values (7)')
        self.assertEqual(self.lines_of('_openr r {{src[a"b]}}\n_read r 1\n;\'r.cis\'\n'), ["7"])
        self.assertEqual(self.error_of('_openr r {{src[x"y]}}\n'), ["354"])

    def test_failures_have_numbers_and_show_no_password(self):
        for program, number in (("_openr r {{missing\\zak}}\n", 357), ("_openr r {{src[zak}}\n", 352),
                                ("_openrw r {{src\\zak}}\n_write r 0\n", 50), ("_openr r (a(re:1))\n_sqlexec r x;\n", 361)):
            self.assertEqual(self.error_of(program), [str(number)], program)
        result = self.attempt("_openr r {{missing[me;sesame;;zak]}}\n", env=self.environment())
        history = "".join(path.read_text(errors="replace") for path in self.state.glob("chb*.his"))
        self.assertIn("missing", history)
        self.assertNotIn("sesame", result.stdout + result.stderr + history)

    def test_adds_and_removes_a_source(self):
        self.assertEqual(self.lines_of("odbcadd SQLite3,DSN=new,Database=data.db\n" + LISTING % "new\\zak"), ROWS)
        self.lines_of("odbcremove SQLite3,DSN=new,Database=data.db\n")
        self.assertEqual(self.error_of("_openr r {{new\\zak}}\n"), ["357"])


class Postgres(OdbcTest):
    def tool(self, name, *arguments):
        """The server refuses to run as root."""
        program = sorted(glob.glob(f"/usr/lib/postgresql/*/bin/{name}"))[-1]
        subprocess.run([program, *arguments], user="postgres" if os.geteuid() == 0 else None, cwd=self.home, check=True,
                       stdout=subprocess.DEVNULL, env=os.environ | {"PGPASSWORD": "sesame", "PGCLIENTENCODING": "UTF8"})

    def sql(self, statement):
        self.tool("psql", "-h", "127.0.0.1", "-p", self.port, "-U", "me", "-c", statement, "postgres")

    def setUp(self):
        super().setUp()
        self.home = Path(tempfile.mkdtemp(prefix="tuvak-postgres-"))
        self.addCleanup(shutil.rmtree, self.home)
        (self.home / "password").write_text("sesame")
        if os.geteuid() == 0:
            shutil.chown(self.home, "postgres")
        with socket.create_server(("127.0.0.1", 0)) as probe:
            self.port = str(probe.getsockname()[1])
        self.tool("initdb", "-D", "data", "-U", "me", "--pwfile=password", "-A", "scram-sha-256", "-E", "UTF8", "--no-locale", "-N")
        self.tool("pg_ctl", "-D", "data", "-l", "log", "-w", "start", "-o", f"-F -h 127.0.0.1 -p {self.port} -k {self.home}")
        self.addCleanup(self.tool, "pg_ctl", "-D", "data", "-m", "immediate", "stop")
        self.sql(f"{TABLE}; {INSERT}")
        source = f"Driver=PostgreSQL Unicode\nServername=127.0.0.1\nPort={self.port}\nDatabase=postgres\n"
        # The second source has the server keep the result and send a few rows at a time.
        self.write("odbc.ini", f"[pg]\n{source}[pgcursor]\n{source}UseDeclareFetch=1\nFetch=50\n")

    def test_moves_among_more_rows_than_are_held_and_reads_them_in_blocks(self):
        self.sql(f"create table many as select i as cis, repeat('x', 10000 + i) as pozn from generate_series(1, {MANY}) i")
        self.assertEqual(self.lines_of(MOVING % "pg[me;sesame;;many]"), MOVED)
        self.assertEqual(self.lines_of(MOVING % "pg[me;sesame;;x] „select * from many„"), MOVED)
        self.assertEqual(self.lines_of(MOVING % "pgcursor[me;sesame;;many]"), MOVED)
        self.sql(f"{BOUNDED}; insert into bounded select i, case when i = 4 then 'Čech4xxxxx' when i <> 257 then 'Čech' || i end,"
                 " case when i <> 257 then date '2003-02-01' end from generate_series(1, 1000) i")
        for source in ("pg", "pgcursor"):
            self.assertEqual(self.lines_of(BLOCKS % f"{source}[me;sesame;;bounded]"), IN_BLOCKS, source)
            self.assertEqual(self.lines_of(JUMPED_MIDWAY % f"{source}[me;sesame;;bounded]"), ["365950"], source)
        self.assertEqual(self.lines_of(LISTING % "pgcursor[me;sesame;;zak]"), ROWS)

    def test_reads_rows_and_reports_a_bad_login_and_a_lost_connection(self):
        self.assertEqual(self.lines_of(LISTING % "pg[me;sesame;;zak]"), ROWS)
        # A whole number and a date that a later query gives to a text item read as the driver writes them.
        self.assertEqual(self.lines_of("""_openr r {{pg[me;sesame;;zak]}}
_sqlexec r select cis, maly from zak where cis=1;
_read +r
;'r.jmeno'
_sqlexec r select cis, den from zak where cis=1;
_read +r
;'r.jmeno'
"""), ["-5", "2003-02-01"])
        self.assertEqual(self.error_of("_openr r {{pg[me;wrong;;zak]}}\n"), ["357"])
        self.assertEqual(self.error_of("""_openr r {{pg\\zak[me;sesame]}}
_openr k {{pg\\zak[me;sesame]}}
_sqlexec k select count(pg_terminate_backend(pid, 5000)) from pg_stat_activity
  where pid <> pg_backend_pid() and client_addr is not null;
_sqlexec r select * from zak;
"""), ["354"])


main()
