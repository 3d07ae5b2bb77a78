#!/usr/bin/python3
"""Conditions, sorts, sums and joins over random rows, judged by SQLite."""
import datetime
import random
import sqlite3
import struct
import time

import dbfread
from harness import TuvakTest, main

NAMES = ["adam", "Adam", "bara", "BARBORA", "dana", "dan", "eva", ""]


def random_rows(rng, count):
    return [(number, rng.randint(-20, 20), rng.randint(-500, 5000), rng.choice(NAMES),
             datetime.date(2019, 12, 1) + datetime.timedelta(rng.randrange(90))) for number in range(1, count + 1)]


def dbase_file(rows):
    fields = [("ID", "N", 6, 0), ("POCET", "N", 4, 0), ("CENA", "N", 8, 2), ("JMENO", "C", 8, 0), ("DAT", "D", 8, 0)]
    head = struct.pack("<4BIHH20x", 3, 120, 1, 1, len(rows), 33 + 32 * len(fields), 1 + sum(f[2] for f in fields))
    head += b"".join(struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), *size) for name, kind, *size in fields)
    records = "".join(f" {n:6}{count:4}{cents / 100:8.2f}{name:8}{day:%Y%m%d}" for n, count, cents, name, day in rows)
    return head + b"\r" + records.encode() + b"\x1a"


def random_test(rng):
    """One comparison, in our notation and in SQL."""
    relation = rng.choice(["==", "!=", "<", "<=", ">", ">="])
    low, high = sorted(rng.randint(-20, 20) for _ in range(2))
    cents, name = rng.randint(0, 5000), rng.choice(NAMES[:-1])
    day = datetime.date(2019, 12, 1) + datetime.timedelta(rng.randrange(90))
    return rng.choice([
        (f"pocet{relation}{low}", f"pocet {relation} {low}"),
        (f"pocet {low}/{high}", f"pocet between {low} and {high}"),
        (f"pocet- {low},{high},7", f"pocet not in ({low}, {high}, 7)"),
        (f"cena {relation} {cents / 100:.2f}", f"cents {relation} {cents}"),
        (f"cena*2-pocet{relation}id/1+{high}", f"cents * 2 - pocet * 100 {relation} (id + {high}) * 100"),
        (f'jmeno{relation}"{name}"', f"upper(jmeno) {relation} '{name.upper()}'"),
        (f'jmeno# "{name[:2]}"', f"jmeno like '{name[:2]}%'"),
        (f'jmeno "{name[0]}?{name[2]}"', f"jmeno like '{name[0]}_{name[2]}%'"),
        (f"dat{relation}{day.day}.{day.month}.{day.year}", f"dat {relation} '{day}'"),
        (f"dat:2 1.{day.month}.2000", f"cast(strftime('%m', dat) as integer) = {day.month}"),
    ])


def random_condition(rng, depth):
    ours, sql = random_test(rng)
    if depth > 0 and rng.random() < 0.4:
        ours, sql = (f"({text})" for text in random_condition(rng, depth - 1))
    if rng.random() < 0.2:
        ours, sql = f"!{ours}", f"not ({sql})"
    if depth > 0 and rng.random() < 0.7:
        connector, word = rng.choice([("&&", "and"), ("||", "or")])
        more_ours, more_sql = random_condition(rng, depth - 1)
        ours, sql = f"{ours} {connector} {more_ours}", f"{sql} {word} {more_sql}"
    return ours, sql


class SelectionTest(TuvakTest):
    def setUp(self):
        super().setUp()
        self.rng = random.Random(1)
        rows = random_rows(self.rng, 300)
        (self.dir / "t.dbf").write_bytes(dbase_file(rows))
        self.database = sqlite3.connect(":memory:")
        self.database.execute("create table t (id, pocet, cents, jmeno, dat)")
        self.database.executemany("insert into t values (?, ?, ?, ?, ?)", [(*row[:4], str(row[4])) for row in rows])

    def ids(self, clauses):
        return [row[0] for row in self.database.execute(f"select id from t {clauses}")]

    def indexed_records(self, name):
        """The record numbers with which the entries of a separate index end."""
        data = (self.dir / name).read_bytes()
        start, length, count = struct.unpack_from("<4xIH6xI", data)
        return [struct.unpack_from("<I", data, start + length * n - 4)[0] for n in range(1, count + 1)]

    def test_conditions_select_the_same_rows(self):
        conditions = [random_condition(self.rng, 3) for _ in range(200)]
        answers = "".join(f"t.dbf\ni{n}.ndx\ncena-.\n{ours};\n" for n, (ours, _) in enumerate(conditions))
        self.output_of(f"%ind\n{answers}%\nbye\n")
        for n, (ours, sql) in enumerate(conditions):
            self.assertEqual(self.indexed_records(f"i{n}.ndx"), self.ids(f"where {sql} order by cents desc, id"), ours)

    def test_sorts_give_the_same_order(self):
        for keys, order in [("pocet-,cena,id.", "pocet desc, cents, id"), ("jmeno#,dat-,id-.", "upper(jmeno), dat desc, id desc")]:
            self.output_of(f"%tri\nt.dbf\n{keys}\n%\nbye\n")
            self.assertEqual([row["ID"] for row in dbfread.DBF(self.dir / "t.dbf")], self.ids(f"order by {order}"), keys)

    def test_sums_and_joins_give_the_same_rows(self):
        self.output_of("%tri\nt.dbf\npocet.\n%\n"
                       "%sum\npo.\nt.dbf\n(pocet(dd:4:0),suma(dd:8:2),kusu(dd:4:0)) s.dbf\n"
                       "pocet.\ncena.\nsuma.\nkusu.\ncena>40;\n%\n"
                       "%spo\n.\nt.dbf\ns.dbf\n(id(dd:6:0),suma(dd:8:2),kusu(dd:4:0)) j.dbf\npocet.\n\n\n\n%\nbye\n")
        rows = lambda name, key: [(row[key], round(100 * (row["SUMA"] or 0)), row["KUSU"] or 0)
                                  for row in dbfread.DBF(self.dir / name)]
        query = lambda sql: self.database.execute(sql).fetchall()
        query("create view s as select pocet, sum(cents) suma, count(*) kusu from t where cents > 4000 group by pocet")
        self.assertEqual(rows("s.dbf", "POCET"), query("select * from s order by pocet"))
        joined = query("select id, ifnull(suma, 0), ifnull(kusu, 0) from t left join s using (pocet) order by pocet, id")
        self.assertIn(0, [row[2] for row in joined])
        self.assertEqual(rows("j.dbf", "ID"), joined)

    def test_a_killed_sort_leaves_the_old_table_or_the_new(self):
        table = self.dir / "t.dbf"
        old = dbase_file(random_rows(self.rng, 30000))
        table.write_bytes(old)
        self.output_of("%tri\nt.dbf\ncena.\n%\nbye\n")
        new = table.read_bytes()
        self.assertNotEqual(new, old)
        for delay in [0, 0.002, 0.01, 0.05]:
            table.write_bytes(old)
            (self.dir / "t.db$").unlink(missing_ok=True)
            with self.start("main") as sort:
                while sort.poll() is None and not (self.dir / "t.db$").exists():
                    time.sleep(0.0005)
                time.sleep(delay)
                sort.kill()
            self.assertTrue(table.read_bytes()[4:] in (old[4:], new[4:]))


main()
