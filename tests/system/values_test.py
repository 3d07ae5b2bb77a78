#!/usr/bin/python3
"""Arithmetic, mathematics, the calendar and error reports, judged by Python."""
import datetime
import math
import random
import struct
from decimal import ROUND_HALF_DOWN, ROUND_HALF_UP, Decimal, localcontext

from harness import TuvakTest, main


def configuration(number_format):
    """A configuration file that has these two characters in the columns 19 and 20 of its switch line."""
    return "7\n/\nV\n-\n" + "-" * 19 + number_format + "\n"


class ValuesTest(TuvakTest):
    def values_of(self, expressions):
        lines = "".join(f"n={expression}\n;'n'\n" for expression in expressions)
        return [Decimal(line) for line in self.output_of(f".enable substitution\n{lines}bye\n").split()]

    def test_arithmetic_in_every_width(self):
        for number_format, digits in ((" 4", 18), ("F4", 18), (" 5", 27), (" 7", 36), (" 9", 45)):
            with self.subTest(number_format), localcontext(prec=200):
                self.write("init5w", configuration(number_format))
                cases = list(random_cases(random.Random(digits), digits))
                for (expression, expected), found in zip(cases, self.values_of(e for e, _ in cases), strict=True):
                    self.assertEqual(found, expected, expression)

    def test_wide_results_round_half_up_at_their_edges(self):
        generator = random.Random(7)
        for number_format, digits in ((" 5", 27), (" 7", 36), (" 9", 45)):
            with self.subTest(number_format), localcontext(prec=200):
                self.write("init5w", configuration(number_format))
                square = Decimal("123456789.123456789")
                cases = [(f"[{places}]({square})*({square})", square * square, places) for places in (0, 2)]
                for dropped in (1, 2, 9, 10, 18, 19):
                    for tail in (5 * 10 ** (dropped - 1), 5 * 10 ** (dropped - 1) - 1, 5 * 10 ** (dropped - 1) + 1):
                        places = generator.choice((0, 2, 5))
                        # Wider than 64 bits, and within the width.
                        kept = generator.randrange(10 ** max(20 - dropped, 0), 10 ** (digits - dropped))
                        value = Decimal(kept * 10 ** dropped + tail).scaleb(-places - dropped)
                        sign = generator.choice((1, -1))
                        cases.append((f"[{places}]({sign * value:f})*({sign})", value, places))
                        cases.append((f"[{places}]({-sign * value:f})", -sign * value, places))
                found = self.values_of(expression for expression, _, _ in cases)
                for (expression, value, places), result in zip(cases, found, strict=True):
                    self.assertEqual(result, value.quantize(Decimal(1).scaleb(-places), ROUND_HALF_UP), expression)

    def test_mathematical_functions(self):
        cases = {"sqrt(2)": math.sqrt(2), "ln(10)": math.log(10), "log(2)": math.log10(2), "exp(1.5)": math.exp(1.5),
                 "sin(400)": math.sin(math.radians(400)), "cos(-20)": math.cos(math.radians(20)),
                 "tan(80)": math.tan(math.radians(80)), "asin(0.3)": math.degrees(math.asin(0.3)),
                 "acos(0.3)": math.degrees(math.acos(0.3)), "atan(7)": math.degrees(math.atan(7)),
                 "sinh(2)": math.sinh(2), "cosh(2)": math.cosh(2), "tanh(2)": math.tanh(2), "pow(2,0.5)": 2 ** 0.5}
        for (expression, expected), found in zip(cases.items(), self.values_of(cases), strict=True):
            self.assertAlmostEqual(float(found), expected, places=12, msg=expression)

    def test_weekdays_and_weeks_of_twenty_years(self):
        lines = self.output_of(""".enable substitution
d=dmr(1,1,2011)
.do(ro(d) < 2031)
day:=ed(d,4)
weekday=cd(d)
week=tyd(d,4)
;'day' 'week' 'weekday'
d=ad(d,1)
.end_do
bye
""").splitlines()
        days = [datetime.date(2011, 1, 1) + datetime.timedelta(n) for n in range(7305)]
        self.assertEqual(lines, [f"{day} {day.isocalendar().week} {day.isoweekday()}" for day in days])

    def test_time_stamp_names_the_true_instant_in_any_zone(self):
        for zone, offset in (("CET-1", "+01:00"), ("NST3:30", "-03:30"), ("UTC0", "+00:00")):
            stamp = self.output_of(".enable substitution\nt:=eett(3600)\n;'t'\nbye\n", env={"TZ": zone}).strip()
            ahead = datetime.datetime.fromisoformat(stamp) - datetime.datetime.now(datetime.timezone.utc)
            self.assertEqual(stamp[-6:], offset)
            self.assertAlmostEqual(ahead.total_seconds(), 3600, delta=120)

    def test_error_is_shown_and_recorded(self):
        result = self.attempt("n=1\nn=sqrt(-1)\nbye\n")
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr, r"^n=sqrt\(-1\)\n +\^\n.*main\.prg:2: chyba 267: Odmocnina ze záporného čísla\n$")
        history = (self.state / "chb126.his").read_bytes()
        self.assertRegex(history, rb"(?s)^Dne \d\d\.\d\d\.\d\d \d\d:\d\d:\d\d\r\n.*main\.prg:00002 Odmocnina.*sqrt")

    def test_own_error_texts_win(self):
        texts = [b""] * 247 + [b"Vlastn\xc9"]
        offsets = [2 * (len(texts) + 1) + sum(map(len, texts[:n])) for n in range(len(texts) + 1)]
        (self.dir / "chb").write_bytes(struct.pack(f"<{len(offsets)}h", *offsets) + b"".join(texts))
        self.assertIn("Vlastní\n", self.attempt("n=ln(0)\n").stderr)
        self.assertIn("Chyba číslo 249\n", self.attempt("n=log(0)\n").stderr)


def random_cases(generator, digits):
    """Expressions whose results fit `digits` digits, with those results."""

    def operand(most_digits, places):
        value = generator.randrange(1, 10 ** generator.randint(1, most_digits)) * generator.choice((1, -1))
        return Decimal(value).scaleb(-places)

    for _ in range(200):
        # The result takes the larger count of the two operands.
        places = generator.choice((0, 3, 6))
        unit = Decimal(1).scaleb(-places)
        a, b = operand(digits - 1, places), operand(digits - 1 - places, 0)
        yield f"({a:f})-({b:f})", a - b
        left_digits = generator.randint(1, digits - 1)
        a, b = operand(left_digits, places), operand(min(digits, digits - left_digits + places), places)
        yield f"({a:f})*({b:f})", (a * b).quantize(unit, ROUND_HALF_UP)
        a, b = operand(digits - places, places), operand(digits, places)
        yield f"({a:f})/({b:f})", (a / b).quantize(unit, ROUND_HALF_UP if a / b > 0 else ROUND_HALF_DOWN)


main()
