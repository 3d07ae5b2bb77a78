#!/usr/bin/python3
"""The example application: its figures against Python's own sums of the same files."""
import csv
import re
import shutil
from datetime import datetime, timedelta
from decimal import ROUND_HALF_UP, Decimal
from types import SimpleNamespace

import harness

EXAMPLE = harness.ROOT / "examples/invoices"
TOWNS_IN_CZECH_ORDER = ["Brno", "Hodonín", "Cheb", "Tábor"]


def number(text):
    return Decimal(text.replace(" ", "").replace(",", "."))


def rows(name):
    with open(EXAMPLE / name, encoding="utf-8-sig", newline="") as file:
        return list(csv.DictReader(file, delimiter=";"))


def read_invoices():
    customers = {row["Kód"]: row for row in rows("odberatele.csv")}
    for row in rows("faktury.csv"):
        total = (number(row["Základ"]) * (100 + number(row["Sazba"])) / 100).quantize(Decimal("0.01"), ROUND_HALF_UP)
        customer = customers[row["Kód"]]
        yield SimpleNamespace(number=row["Číslo"], issued=datetime.strptime(row["Vystavena"], "%d.%m.%Y"), total=total,
                              debt=total - number(row["Uhrazeno"]), name=customer["Název"], town=customer["Město"])


INVOICES = list(read_invoices())


def money(amount):
    return f"{amount:,.2f}".replace(",", " ")


def sums(invoices):
    """The cells of a line of the report: count, total, and the debt if there is any."""
    debt = sum(invoice.debt for invoice in invoices)
    return [str(len(invoices)), money(sum(invoice.total for invoice in invoices))] + [money(debt)] * bool(debt)


def cells(output):
    return [re.split(r" {2,}", line.strip()) for line in output.splitlines()]


class ExampleTest(harness.TuvakTest):
    def setUp(self):
        super().setUp()
        shutil.copytree(EXAMPLE, self.dir, dirs_exist_ok=True)

    def test_report_without_a_display(self):
        for run in ("first", "again"):
            with self.subTest(run), self.start("main") as process:
                # Its input stays open: the program must end without waiting for a key.
                self.addCleanup(process.kill)
                self.assertEqual((process.wait(120), process.stderr.read()), (0, ""))
                _heading, *lines, last = cells(process.stdout.read())
                self.assertEqual(last, ["Celkem", *sums(INVOICES)])
                self.assertEqual([line[0] for line in lines if len(line) == 1], TOWNS_IN_CZECH_ORDER)
                self.assertEqual([line[1:] for line in lines if line[0] == "za město"],
                                 [sums([each for each in INVOICES if each.town == town]) for town in TOWNS_IN_CZECH_ORDER])
                for name in {invoice.name for invoice in INVOICES}:
                    self.assertIn([name, *sums([each for each in INVOICES if each.name == name])], lines)

    def test_reports_from_the_menu(self):
        # The program believes in a display that cannot be opened, so the menu takes its keys from standard input.
        process = self.start("main", env={"DISPLAY": ":none", "SDL_VIDEODRIVER": "x11"})
        output, errors = process.communicate("mdoPek\nk", timeout=120)
        self.assertEqual((process.returncode, errors), (0, ""))
        lines = cells(output)

        self.assertEqual([line[1] for line in lines if line[-1].startswith("■")],
                         [money(sum(each.total for each in INVOICES if each.issued.month == month)) for month in range(1, 13)])
        listed = [line for line in lines if re.fullmatch(r"\d{5}", line[0])]
        unpaid = sorted((each for each in INVOICES if each.debt), key=lambda each: each.issued)
        self.assertEqual(listed[:len(unpaid)],
                         [[each.number, f"{each.issued + timedelta(14):%d.%m.%Y}", each.name, money(each.debt)] for each in unpaid])
        self.assertEqual([(line[0], line[3]) for line in listed[len(unpaid):]],
                         [(each.number, money(each.total)) for each in INVOICES if each.name.startswith("Pek")])


harness.main()
