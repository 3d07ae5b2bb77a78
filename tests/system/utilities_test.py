#!/usr/bin/python3
"""Reports, exports and whole-table work, judged by other programs where there are any."""
import csv
import subprocess
import xml.etree.ElementTree as xml

from harness import TuvakTest, main

PEOPLE = [("chata", "Brno", "1.50"), ("hora", "Brno", "20"), ("a<&€", "Cheb", "3"), ("čaj", "Cheb", "4"),
          ("ivan", "Cheb", "5")]


class UtilitiesTest(TuvakTest):
    def make(self, name, fields, rows):
        """Compiles a table of these fields and fills it."""
        self.write(f"{name}.rsd", "\n".join([name, *fields, "$", ""]))
        self.write(f"{name}.rdv", f"\ufeff{name}*\n{name}\n" + "".join(";".join(row) + "\n" for row in rows))
        self.output_of(f"%cpo\n{name}\n%\n%vsd\n{name}\nzk,pr.\n%\nbye\n")

    def setUp(self):
        super().setUp()
        self.make("zak", ["jmeno re 8", "mesto re 6", "castka dd 6 2"], PEOPLE)

    def run_utility(self, keyword, *answers, **options):
        return self.output_of("\ufeff" + "\n".join([f"%{keyword}", *answers, "%", "bye", ""]), **options)

    def error_of(self, *lines):
        program = "\n".join(["\ufeff.es", ".onerr failed", *lines, ";0", "bye", ".failed:", ";'$filerr'", "bye", ""])
        return int(self.output_of(program).split()[-1])

    def column(self, table, field):
        self.run_utility("opt", "ex,so,q5:18. column.txt", table, f"{field} en", "", ";")
        return (self.dir / "column.txt").read_text().split()[1:]


class Dialogue(UtilitiesTest):
    def test_an_empty_answer_ends_a_typed_utility(self):
        result = self.attempt("", keys="tri\n\n")
        self.assertEqual((result.stdout.count("Relace?"), result.stderr), (1, ""))

    def test_the_closing_line_is_required(self):
        self.assertIn("Chybí řádek %", self.attempt("%tri\nzak\njmeno.\n").stderr)

    def test_an_empty_relation_is_told_of(self):
        self.make("nic", ["a re 1"], [])
        self.assertIn("Prázdná relace", self.run_utility("inf", "nic"))

    def test_only_the_faulty_format_of_a_typed_block_is_typed_again(self):
        keys = ["zmt", "ds.", "out.txt", "zak", ".co()", "castka>10.00;", ".bpr", ".pr(mesto;)", ".pr(nikdo r;)",
                ".pr(jmeno r;)", ".epr", ""]
        self.assertIn("Oprava:", self.attempt("", keys="\n".join(keys)).stdout)
        self.assertEqual((self.dir / "out.txt").read_bytes(), b"Brno hora\r\n")


class Sorting(UtilitiesTest):
    def test_czech_order_in_both_directions_leaves_no_work_file(self):
        self.make("memo", ["jmeno re 8", "text rv"], [(name, "o_" + name) for name, _, _ in PEOPLE])
        order = ["a<&€", "čaj", "hora", "chata", "ivan"]
        for table in ["zak", "memo"]:
            for key, expected in [("jmeno.", order), ("jmeno-.", order[::-1])]:
                self.run_utility("tri", table, key)
                self.assertEqual(self.column(table, "jmeno"), expected)
        self.assertEqual(self.column("memo", "text"), ["o_" + name for name in order[::-1]])
        self.assertEqual(list(self.dir.glob("*$*")), [])


class Export(UtilitiesTest):
    def test_a_print_block_writes_lines(self):
        self.run_utility("zmt", "ds.", "out.txt", "zak", ".co()", 'mesto "Brno";', ".pr(jmeno r;)")
        self.assertEqual((self.dir / "out.txt").read_bytes(), b"chata\r\nhora\r\n")

    def test_faulty_formats_have_their_numbers(self):
        cases = {"nikdo r": 72, "q20": 61, "jmeno:r:1:2:3:4:5": 103, "xt": 116, "jmeno;xn 1 1 a": 280, "xa,1": 103,
                 'xa,"3/1"': 366, 'xa,"1/3,5" █a': 368, 'xa,"1/3,5" █a █b': 0}
        for items, error in cases.items():
            self.assertEqual(self.error_of("%zmt", "ds.", "o", "zak", ".co()", ";", f".pr({items};)", "%"), error, items)

    def test_fixed_records_are_shown_under_a_ruler_and_must_fit(self):
        answers = ["zak", ".co()", "castka>10.00;", ".pr(jmeno;castka;)"]
        shown = self.run_utility("zmt", "fv,ti.", "out.txt", "20", *answers).splitlines()
        self.assertEqual([shown[0][:11], shown[1].split()], ["12345678911", ["hora", "20.00"]])
        self.assertEqual(len((self.dir / "out.txt").read_bytes()), 22)
        self.assertEqual(self.error_of("%zmt", "fv.", "out.txt", "5", *answers, "%"), 56)

    def test_delimited_text_is_written_in_the_page_asked_for(self):
        self.run_utility("zmt", "cs,q5:18.", "out.csv", "zak", ".co()", ";")
        with open(self.dir / "out.csv", encoding="utf-8", newline="") as file:
            self.assertEqual([row[0] for row in csv.reader(file, delimiter=";")], ["jmeno"] + [p[0] for p in PEOPLE])

    def test_exported_listing_quotes_what_a_reader_would_split(self):
        self.make("uv", ["t re 10", "n dd 4 0"], [("a b", "2")])
        self.output_of('_openrw r uv\nr.t:=char(34)+"Jo"+char(34)+" x"\nr.n=1\n_write r 0\n_close r\nbye\n')
        self.run_utility("opt", "ex,so,q5:18. out.txt", "uv", "t n en", "", ";")
        with open(self.dir / "out.txt", encoding="utf-8", newline="") as file:
            rows = [[cell.strip() for cell in row] for row in csv.reader(file, delimiter="\t") if row]
        self.assertEqual(rows[1:], [["a b", "2"], ['"Jo" x', "1"]])

    def test_foreign_text_is_read_in_the_page_named(self):
        self.write("cizi.rsc", "cizi\njmeno re 8\n$\n")
        self.run_utility("cob", "cizi.rsc")
        for digit, encoding in [(8, "utf-8"), (6, "cp1250"), (9, "utf-16-le")]:
            (self.dir / "in.txt").write_bytes("jmeno\r\nžluťák\r\n".encode(encoding))
            self.run_utility("csv", f"q5:{digit}1.", "in.txt", "zak", ";", ".co()")
            self.assertEqual(self.column("zak", "jmeno"), ["žluťák"], encoding)
            self.run_utility("cmt", f"q5:{digit}1.", "in.txt", 'cizi"', "zak", ";", ".co()")
            self.assertEqual(self.column("zak", "jmeno"), ["jmeno", "žluťák"], encoding)

    def test_digits_and_words_of_a_foreign_record_are_converted(self):
        self.write("cizi.rsc", "cizi\njmeno re 2\ncastka bc 3/1\nznak zn\nfill re 2\npocet cc\nsuma bs 3\n$\n")
        self.run_utility("cob", "cizi")
        self.make("cil", ["jmeno re 2", "castka dd 6 2", "pocet dd 6 0", "suma dd 6 0"], [])
        (self.dir / "in.dat").write_bytes(b"ab" + b"\x21\x03" + b"--" + b"\x01\x02" + b"\x54\xd6")
        self.run_utility("cmt", "in.dat", "cizi", "cil", ";", ".co()")
        self.assertEqual([self.column("cil", field) for field in ["jmeno", "castka", "pocet", "suma"]],
                         [["ab"], ["12.30"], ["513"], ["-456"]])

    def test_a_format_prints_the_chosen_occurrences_of_a_group(self):
        self.write("mesto.rsd", "mesto!\nmesto re 6\nlide*\n  jmeno re 8\n  castka dd 6 2\n$\n")
        self.run_utility("cpo", "mesto")
        self.run_utility("sum", ".", "zak", "(mesto(re:6)) mesta", "mesto.", "", "")
        self.run_utility("ins", "im,sk:2.", "mesta", "zak", "mesto", "mesto.", "lide", "")
        self.run_utility("zmt", "ds,q5:18.", "out.txt", "mesto", ".co()", ";",
                         ".pr(mesto;lide(.se(castka>3.00);jmeno /;);xz r;)")
        self.assertEqual((self.dir / "out.txt").read_text(), "Brno hora/\nCheb čaj/ivan/\n")

    def test_a_report_for_export_has_decimal_commas_and_the_thousands_mark_asked_for(self):
        self.run_utility("ari", "nt.", "zak", ".co(castka=castka*100)")
        answers = ["", "", "", "0", "0", "castka.", ".pr(castka r 10t;)"]
        self.assertEqual(self.run_utility("tbn", "zak", "hs:2,da,ex,tc:_.", *answers), "  3_350,00\n")

    def test_column_marks_stand_before_the_headings(self):
        self.run_utility("opt", "so,ns,tf. out.txt", "zak", "jmeno castka+ en", "", ";")
        self.assertRegex((self.dir / "out.txt").read_bytes(), rb"(?s)\x14jmeno +\x16castka\r\n.*\xf8{15}")

    def test_xml_is_well_formed(self):
        self.run_utility("opt", "so,ns,xm:800. out.xml", "zak", "jmeno castka+", "en", "Prehled", ";")
        subprocess.check_call(["xmllint", "--noout", self.dir / "out.xml"])
        self.assertEqual([name.text for name in xml.parse(self.dir / "out.xml").iter("jmeno")], [p[0] for p in PEOPLE])


class TextListing(UtilitiesTest):
    def test_directives_are_obeyed_and_files_included(self):
        self.write("a.txt", "one\n#ifdef full\n/i,b.txt\n#else\nshort\n#endif\nlast\n")
        self.write("b.txt", "two\n")
        for definition, expected in [("", ["one", "short", "last"]), (".define full", ["one", "two", "last"])]:
            self.output_of(f"{definition}\n%lst\nso,ce,hs,pr. out.txt\na.txt\n%\nbye\n")
            self.assertEqual((self.dir / "out.txt").read_text().split(), expected)

    def test_a_negative_first_page_asks_before_each(self):
        self.write("a.txt", "1\n2\n3\n")
        shown = self.run_utility("lst", "so,ce,hs,fo:1,pg:-1. out.txt", "a.txt", keys="a\na")
        self.assertEqual((shown.count("Tisknout"), (self.dir / "out.txt").read_text().split()), (3, ["1", "3"]))


class Sums(UtilitiesTest):
    def test_shared_fields_come_from_the_first_or_the_last_record(self):
        self.make("souc", ["jmeno re 8", "mesto re 6", "castka dd 6 2"], [])
        for options, names in [(".", ["chata", "a<&€"]), ("pv.", ["hora", "ivan"])]:
            self.run_utility("sum", options, "zak", "souc", "mesto.", "castka!", "")
            self.assertEqual([self.column("souc", "jmeno"), self.column("souc", "castka")], [names, ["21.50", "12.00"]])

    def test_deleted_records_count_only_when_asked_for(self):
        self.make("souc", ["mesto re 6", "castka dd 6 2"], [])
        self.run_utility("ari", "nt.", "zak", '.if(jmeno "hora") vm=1')
        for options, sums in [(".", ["1.50", "12.00"]), ("vm.", ["21.50", "12.00"])]:
            self.run_utility("sum", options, "zak", "souc", "mesto.", "castka!", "")
            self.assertEqual(self.column("souc", "castka"), sums)

    def test_a_join_can_keep_the_stamps_of_its_records(self):
        self.write("psc.rsd", "psc~\nmesto re 6\n$\n")
        self.write("spoj.rsd", "spoj~\nmesto re 6\njmeno re 8\n$\n")
        self.output_of('%cpo\npsc\n%\n%cpo\nspoj\n%\n$autor:="Eva"\n%zuz\nzak\npsc\n;\n.co()\n%\nbye\n')
        for options, kept in [("zu.", True), (".", False)]:
            self.run_utility("spo", options, "psc", "zak", "spoj", "mesto.", "", "", "")
            self.assertEqual(self.column("spoj", "#au") == ["EVA"] * 5, kept)

    def test_an_operation_in_place_knows_the_number_of_its_record(self):
        self.run_utility("ari", "nt.", "zak", ".co(castka=q1)")
        self.assertEqual(self.column("zak", "castka"), [f"{number}.00" for number in range(1, 6)])

    def test_a_failed_operation_leaves_its_table_as_it_was(self):
        before = (self.dir / "zak.rda").read_bytes()
        files = sorted(self.dir.glob("*.rd*"))
        self.assertEqual(self.error_of("%ari", ".", "zak", ".co(castka=castka*100000)", "%"), 244)
        self.assertEqual(((self.dir / "zak.rda").read_bytes(), sorted(self.dir.glob("*.rd*"))), (before, files))
        self.assertEqual(list(self.dir.glob("*$*")), [])


main()
