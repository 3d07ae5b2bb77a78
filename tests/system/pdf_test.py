#!/usr/bin/python3
"""Listings printed to PDF documents, judged by the PDF tools, a bar-code reader and OpenSSL."""
import re
import struct
import subprocess
import time
import zlib

from harness import TuvakTest, main

PHRASE = "Příliš žluťoučký kůň"
FACES = ["Courier New", "Arial", "Times New Roman", "Verdana", "Tahoma"]


def font_definition(number, face, weight=400, height=30):
    """The escape that makes a printer font of a face: seven numbers of five digits, then the name. A height of 30
    makes a font one line high."""
    numbers = [number, height, 0, weight, 0, 0, 0]
    return b"\x02{F" + b"".join(b"%05d" % value for value in numbers) + face.encode() + b"}"


def run(*command, **options):
    return subprocess.run(command, capture_output=True, encoding="utf-8", errors="replace", **options)


class PdfTest(TuvakTest):
    def listing(self, document, lines, before=(), env=None):
        """Lists a file of printer lines (bytes of code page 852) into a PDF document."""
        (self.dir / "a.txt").write_bytes(b"".join(line + b"\r\n" for line in lines))
        program = ["\ufeff.codepage 3", *before, "%lst", f"pf,ce. {document}", "a.txt", "%", "bye", ""]
        self.output_of("\n".join(program), env=env)
        return self.dir / document

    def text_of(self, document, *options):
        return run("pdftotext", *options, str(document), "-")

    def test_a_two_page_listing(self):
        document = self.listing("out.pdf", [b"%d" % n for n in range(100)])
        self.assertEqual(run("qpdf", "--check", str(document)).returncode, 0)
        info = run("pdfinfo", str(document)).stdout
        self.assertRegex(info, r"PDF version:\s+1\.4")
        self.assertRegex(info, r"Pages:\s+2\n")

    def test_a_job_that_is_killed_leaves_the_earlier_document_whole(self):
        document = self.listing("out.pdf", [b"earlier"])
        earlier = document.read_bytes()
        (self.dir / "a.txt").write_bytes(b"".join(b"%d line of a long job\r\n" % n for n in range(400000)))
        self.write("main.prg", "\ufeff.codepage 3\n%lst\npf,ce. out.pdf\na.txt\n%\nbye\n")
        process = self.start("main")
        self.addCleanup(process.kill)
        deadline = time.monotonic() + 60
        while not any(path.name.startswith("out.pdf.") for path in self.dir.iterdir()):
            self.assertLess(time.monotonic(), deadline)
            self.assertIsNone(process.poll())
            time.sleep(0.05)
        time.sleep(0.5)
        self.assertIsNone(process.poll())
        process.kill()
        process.communicate()
        self.assertEqual(document.read_bytes(), earlier)
        self.assertIn("earlier", self.text_of(document).stdout)

    def test_a_page_in_each_of_five_families(self):
        definitions = b"".join(font_definition(n, face, 700 if n == 2 else 400) for n, face in enumerate(FACES, 1))
        lines = [definitions] + [b"\x01\xf0" + bytes([n]) + PHRASE.encode("cp852") + b"\f" for n in range(1, 6)]
        document = self.listing("families.pdf", lines)
        self.assertEqual(run("qpdf", "--check", str(document)).returncode, 0)
        for page in range(1, 6):
            self.assertIn(PHRASE, self.text_of(document, "-f", str(page), "-l", str(page)).stdout, page)
        fonts = run("pdffonts", str(document)).stdout
        for name in ["CourierNew", "Arial,Bold", "TimesNewRoman", "Verdana", "Tahoma"]:
            self.assertIn(name, fonts)

    def test_the_fonts_of_the_driver_serve_the_numbers_that_no_definition_takes(self):
        # The shipped driver's fonts 2 and 4 are bold, 3 and 4 italic; a definition of font 4 takes its place.
        lines = [font_definition(4, "Arial")] + [b"\x01\xf0" + bytes([n]) + PHRASE.encode("cp852") for n in range(1, 5)]
        fonts = run("pdffonts", str(self.listing("driver.pdf", lines))).stdout
        self.assertIn("CourierNew,Bold", fonts)
        self.assertIn("Arial", fonts)
        self.assertNotIn("Arial,Bold", fonts)

    def test_an_encrypted_document_opens_only_with_a_password(self):
        document = self.listing("secret.pdf", [PHRASE.encode("cp852")], ['.encrypt_pdf "own","usr"'])
        self.assertNotEqual(self.text_of(document).returncode, 0)
        for password in [["-upw", "usr"], ["-opw", "own"]]:
            self.assertIn(PHRASE, self.text_of(document, *password).stdout)
        self.assertEqual(run("qpdf", "--password=usr", "--check", str(document)).returncode, 0)
        # Without an owner password the user's is the owner's too: nobody opens the file without it.
        document = self.listing("user.pdf", [PHRASE.encode("cp852")], ['.encrypt_pdf "","usr"'])
        self.assertNotEqual(self.text_of(document).returncode, 0)
        shown = run("qpdf", "--password=usr", "--show-encryption", str(document)).stdout
        self.assertIn("Supplied password is owner password", shown)

    def test_a_signature_over_the_whole_document(self):
        certificates = self.dir / "certs"
        certificates.mkdir()
        made = run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Zkouska",
                   "-keyout", str(certificates / "key"), "-out", str(certificates / "cert"))
        self.assertEqual(made.returncode, 0, made.stderr)
        (certificates / "zkouska.pem").write_bytes((certificates / "cert").read_bytes() + (certificates / "key").read_bytes())
        for options in [[], ['.encrypt_pdf "own","usr"']]:
            document = self.listing("signed.pdf", [PHRASE.encode("cp852")], ['.sign_pdf "Zkouska"', *options],
                                    env={"TUVAK_CERTS": str(certificates)})
            report = run("pdfsig", "-upw", "usr", str(document)).stdout
            self.assertIn("Signature is Valid", report)
            self.assertIn("Total document signed", report)
            self.assertIn("Signature Field Name: Podpis", report)

    def test_an_unknown_certificate_is_an_error(self):
        result = self.attempt('\ufeff.sign_pdf "Nikdo"\nbye\n')
        self.assertIn("Dokument nelze podepsat", result.stderr)

    def test_bar_codes_and_a_qr_code_are_read_back(self):
        symbols = [b"\x01\x44Z400638133393", b"\x01\x44Z9638507", b"\x01\x44\\Abc-123", b"\x01\x44[~4AB 12",
                   b"\x01\x49]" + "Žluťoučký kůň".encode("cp852")]
        lines = []
        for symbol in symbols:
            lines += [b" " + symbol + b"\x01\x88\x00", b"", b"", b"", b""]
        document = self.listing("codes.pdf", lines)
        run("pdftoppm", "-r", "150", "-png", str(document), str(self.dir / "page"))
        found = run("zbarimg", "-q", str(self.dir / "page-1.png")).stdout.splitlines()
        self.assertEqual(sorted(found), sorted(["EAN-13:4006381333931", "EAN-8:96385074", "CODE-128:Abc-123",
                                                "CODE-39:AB 12", "QR-Code:Žluťoučký kůň"]))

    def picture_listing(self, document, picture, option="hp"):
        (self.dir / "a.txt").write_bytes(b"text\r\n")
        program = ["\ufeff%lst", f"pf,ce,{option}. {document}", picture, "a.txt", "%", "bye", ""]
        return self.attempt("\n".join(program))

    def test_pictures_keep_their_bytes_and_pixels(self):
        pixels = [[(row * 40 + column * 10, 200 - column * 30, row * column * 37 % 256) for column in range(5)]
                  for row in range(3)]
        (self.dir / "p.ppm").write_bytes(b"P6 5 3 255\n" + bytes(v for row in pixels for pixel in row for v in pixel))
        self.assertEqual(run("cjpeg", "-outfile", str(self.dir / "p.jpg"), str(self.dir / "p.ppm")).returncode, 0)
        rows = b"".join(bytes(v for r, g, b in row for v in (b, g, r)) + b"\0" for row in reversed(pixels))
        header = struct.pack("<2sIHHIIiiHHIIiiII", b"BM", 54 + len(rows), 0, 0, 54, 40, 5, 3, 1, 24, 0, len(rows), 0,
                             0, 0, 0)
        (self.dir / "p.bmp").write_bytes(header + rows)
        for picture, option in [("p.jpg", "hp:2:3:20"), ("p.bmp", "hp")]:
            self.assertEqual(self.picture_listing(f"{picture}.pdf", picture, option).returncode, 0)
        run("pdfimages", "-all", str(self.dir / "p.jpg.pdf"), str(self.dir / "jpeg"))
        self.assertEqual((self.dir / "jpeg-000.jpg").read_bytes(), (self.dir / "p.jpg").read_bytes())
        run("pdfimages", str(self.dir / "p.bmp.pdf"), str(self.dir / "bmp"))
        self.assertEqual((self.dir / "bmp-000.ppm").read_bytes()[-45:], (self.dir / "p.ppm").read_bytes()[-45:])

    def test_a_bmp_whose_pixels_are_packed_prints_them(self):
        # Bands of colour, which pack to less than the rows take.
        pixels = [[(row * 20, 255 - column // 5 * 40, 90) for column in range(20)] for row in range(10)]
        rows = b"".join(bytes(v for r, g, b in row for v in (b, g, r)) for row in reversed(pixels))
        raw = zlib.compressobj(9, zlib.DEFLATED, -15)
        for name, packed in [("zlib", zlib.compress(rows)), ("raw", raw.compress(rows) + raw.flush()),
                             ("short", zlib.compress(rows[:-4]))]:
            header = struct.pack("<2sIHHIIiiHHIIiiII", b"BM", 54 + len(packed), 0, 0, 54, 40, 20, 10, 1, 24, 0,
                                 len(packed), 0, 0, 0, 0)
            (self.dir / f"{name}.bmp").write_bytes(header + packed)
            result = self.picture_listing(f"{name}.pdf", f"{name}.bmp")
            if name == "short":
                # Rows that do not unpack whole are no picture.
                self.assertIn("Obrázek nelze přečíst", result.stderr)
                continue
            self.assertEqual(result.returncode, 0, result.stderr)
            run("pdfimages", str(self.dir / f"{name}.pdf"), str(self.dir / name))
            self.assertTrue((self.dir / f"{name}-000.ppm").read_bytes().endswith(
                bytes(v for row in pixels for pixel in row for v in pixel)), name)

    def test_jpeg_colour_spaces_come_from_the_file(self):
        for space, shown in [("Gray", "gray"), ("CMYK", "cmyk"), ("sRGB", "rgb")]:
            picture = f"{space}.jpg"
            made = run("convert", "-size", "8x8", "gradient:red-blue", "-colorspace", space, str(self.dir / picture))
            self.assertEqual(made.returncode, 0, made.stderr)
            self.assertEqual(self.picture_listing(f"{space}.pdf", picture).returncode, 0)
            listed = run("pdfimages", "-list", str(self.dir / f"{space}.pdf")).stdout.splitlines()[2].split()
            self.assertEqual(listed[5], shown)

    def test_a_picture_that_does_not_decode_leaves_the_earlier_document_or_none(self):
        (self.dir / "bad.bmp").write_bytes(b"BM" + b"\xff" * 60)
        result = self.picture_listing("bad.pdf", "bad.bmp")
        self.assertIn("Obrázek nelze přečíst", result.stderr)
        self.assertFalse((self.dir / "bad.pdf").exists())
        earlier = self.listing("bad.pdf", [b"earlier"]).read_bytes()
        result = self.picture_listing("bad.pdf", "bad.bmp")
        self.assertIn("Obrázek nelze přečíst", result.stderr)
        self.assertEqual((self.dir / "bad.pdf").read_bytes(), earlier)
        self.assertEqual(sorted(path.name for path in self.dir.iterdir() if path.name.startswith("bad.pdf")),
                         ["bad.pdf"])

    def picture_table(self):
        """The lines of a program that makes a table of three records with pictures: a JPEG, a BMP, the JPEG again."""
        (self.dir / "p.ppm").write_bytes(b"P6 4 4 255\n" + bytes(n * 16 % 256 for n in range(48)))
        self.assertEqual(run("cjpeg", "-outfile", str(self.dir / "p.jpg"), str(self.dir / "p.ppm")).returncode, 0)
        red = struct.pack("<2sIHHIIiiHHIIiiII", b"BM", 54 + 48, 0, 0, 54, 40, 4, 4, 1, 24, 0, 48, 0, 0, 0, 0)
        (self.dir / "red.bmp").write_bytes(red + b"\0\0\xff" * 16)
        (self.dir / "obrazky.rsd").write_text("obrazky\njmeno re 8\npict ob\n$\n")
        fill = ["\ufeff.enable quiet", "%cpo", "obrazky", "%", "_openw r obrazky"]
        for name, picture in [("Adam", "p.jpg"), ("Bara", "red.bmp"), ("Cyril", "p.jpg")]:
            fill += [f'r.jmeno:="{name}"', f"_loadbig r.pict {picture}", "_write r 0"]
        return fill + ["_close r"]

    def images_of(self, document):
        listed = run("pdfimages", "-list", str(self.dir / document)).stdout.splitlines()[2:]
        return [(row[3], row[4], row[8]) for row in map(str.split, listed)]

    def test_pictures_of_table_items_print_and_print_again_from_a_print_file(self):
        fill = self.picture_table()
        listing = ["%opt", "{}", "obrazky", "jmeno pict en", "Obrazky", ";", "%"]
        program = fill + [line.format("so. out.txt") for line in listing]
        program += [line.format("pf. out.pdf") for line in listing]
        # Printed again as it is, and line by line.
        program += ["%lst", "pf,ce,bi. again.pdf", "out.txt", "%", "%lst", "pf,ce. lines.pdf", "out.txt", "%", "bye", ""]
        self.output_of("\n".join(program))

        # The print file keeps each picture once, and the third record points at the first one's object.
        kept = (self.dir / "out.txt").read_bytes()
        self.assertEqual(kept.count(b"\x02{O"), 2)
        references = [kept[at:at + 69] for at in range(len(kept)) if kept.startswith(b"\x02{S", at)]
        self.assertEqual(len(references), 3)
        self.assertEqual(references[0], references[2])
        first_object = int(references[0][57:68])
        self.assertTrue(kept.startswith(b"\x02{O", first_object))

        for document in ["out.pdf", "again.pdf", "lines.pdf"]:
            self.assertEqual(run("qpdf", "--check", str(self.dir / document)).returncode, 0)
            self.assertEqual(self.images_of(document), [("4", "4", "jpeg"), ("4", "4", "image"), ("4", "4", "jpeg")],
                             document)
        run("pdfimages", "-all", str(self.dir / "again.pdf"), str(self.dir / "again"))
        self.assertEqual((self.dir / "again-000.jpg").read_bytes(), (self.dir / "p.jpg").read_bytes())
        run("pdfimages", "-f", "1", str(self.dir / "again.pdf"), str(self.dir / "pixels"))
        self.assertTrue((self.dir / "pixels-001.ppm").read_bytes().endswith(b"\xff\0\0" * 16))

    def test_a_print_format_prints_the_picture_of_its_field(self):
        report = ["%tbn", "obrazky", "pf. report.pdf", "Nadpis!", "0", "60", "1", "0", "1", "!", ".pr(jmeno;pict;)", "%"]
        self.output_of("\n".join(self.picture_table() + report + ["bye", ""]))
        self.assertEqual(self.images_of("report.pdf")[0], ("4", "4", "jpeg"))

    def test_a_memo_prints_the_picture_that_it_holds_and_a_picture_name_its_name_too(self):
        fill = self.picture_table()
        (self.dir / "memo.rsd").write_text("memo\njmeno re 8\npozn tx\nsoubor os 10\n$\n")
        (self.dir / "note.txt").write_text("jen text")
        fill += ["%cpo", "memo", "%", "_openw m memo", 'm.jmeno:="Adam"', "_loadbig m.pozn red.bmp",
                 'm.soubor:="p.jpg"', "_write m 0", 'm.jmeno:="Bara"', "_loadbig m.pozn note.txt", "_write m 0",
                 "_close m"]
        listing = ["%opt", "pf. memo.pdf", "memo", "jmeno pozn en", "Memo", ";", "%"]
        report = ["%tbn", "memo", "pf. name.pdf", "Nadpis!", "0", "60", "1", "0", "1", "!", ".pr(jmeno;soubor;)", "%"]
        self.output_of("\n".join(fill + listing + report + ["bye", ""]))
        self.assertEqual(self.images_of("memo.pdf"), [("4", "4", "image")])
        self.assertIn("jen text", self.text_of(self.dir / "memo.pdf").stdout)
        self.assertEqual(self.images_of("name.pdf"), [("4", "4", "jpeg")])
        self.assertIn("p.jpg", self.text_of(self.dir / "name.pdf").stdout)

    def word_boxes(self, document):
        """The left and right edge of each word of the first page, in points, by the word."""
        boxes = run("pdftotext", "-bbox", "-f", "1", "-l", "1", str(document), "-").stdout
        return {word: (float(left), float(right)) for left, right, word in
                re.findall(r'xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)<', boxes)}

    def test_escapes_move_the_print_position_and_fitted_fields_keep_to_their_cells(self):
        # A cell is 7.2 points. "=" goes to a column, another letter on by columns ("-" back), and "X" puts the start
        # of lines one inch (254 tenths of a millimetre) from the edge.
        lines = [font_definition(1, "Arial") + font_definition(2, "Arial", height=60),
                 b"ab\x02{=00020Xa", b"c\x02{>00003Dd", b"abcdef\x02{-00004}Yb",
                 b"\x01\xf0\x011234\x13 5678", b"\x01\xf0\x02  12\x13",
                 b"\x02{X000:000:00000:00254:00000:00000:060}Ya\r\nZb"]
        words = self.word_boxes(self.listing("moves.pdf", lines))
        self.assertAlmostEqual(words["Xa"][0], 144, delta=0.1)
        self.assertAlmostEqual(words["Dd"][0], 28.8, delta=0.1)
        # A print format's move back, closed by its brace, which does not print.
        self.assertAlmostEqual(words["Yb"][0], 14.4, delta=0.1)
        self.assertIn("abcdef", words)
        # Arial's digits are narrower than the cells, so each stands in a cell of its own; twice as high they are
        # wider, and the field ends where its cells end.
        self.assertAlmostEqual(words["1234"][1], 3 * 7.2 + 6.67, delta=0.1)
        self.assertAlmostEqual(words["12"][1], 28.8, delta=0.1)
        self.assertAlmostEqual(words["Ya"][0], 72, delta=0.1)
        self.assertAlmostEqual(words["Zb"][0], 72, delta=0.1)

    def test_escapes_of_a_blank_or_a_control_letter_move_in_tenths_of_a_millimetre(self):
        # A blank sets the print position from the page's corner (x, and y when a signed number follows), code 0
        # moves it on from where it is, and code 1 with -2 sets the height of a line. A letter from "!" on moves by
        # columns, whether or not such a number follows.
        lines = [b"\x02{ 00254+0508Pa", b"\x02{\x0000127-0254Pb", b"\x02{ 00000+1016\x02{\x01-0002+0127Pc\r\nPd",
                 b"ab\x02{=00020+0003Pe"]
        boxes = run("pdftotext", "-bbox", str(self.listing("tenths.pdf", lines)), "-").stdout
        words = {word: (float(left), float(top)) for left, top, word in
                 re.findall(r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">(P.)<', boxes)}
        self.assertAlmostEqual(words["Pa"][0], 72, delta=0.1)
        # The listing's line end goes one line (12 points) down and back to the left.
        self.assertAlmostEqual(words["Pb"][0], 36, delta=0.1)
        self.assertAlmostEqual(words["Pa"][1] + 12 - 72, words["Pb"][1], delta=0.1)
        self.assertAlmostEqual(words["Pc"][0], 0, delta=0.1)
        self.assertAlmostEqual(words["Pc"][1] - words["Pa"][1], 144, delta=0.1)
        # Half an inch to the line.
        self.assertAlmostEqual(words["Pd"][1] - words["Pc"][1], 36, delta=0.1)
        self.assertAlmostEqual(words["Pe"][0], 144, delta=0.1)

    def test_the_shipped_drivers_attribute_strings_set_pitch_and_face(self):
        # Its first table gives the foreground colour 3 twenty characters to the inch, its second makes the
        # background 1 bold: records of pitch and face.
        lines = [b"\x01\xf3\x00abcd\x02{>00002Xa", b"\x01\x10\x00" + "Tučně".encode("cp852")]
        document = self.listing("pitch.pdf", lines)
        self.assertAlmostEqual(self.word_boxes(document)["Xa"][0], 6 * 3.6, delta=0.1)
        self.assertIn("CourierNew,Bold", run("pdffonts", str(document)).stdout)

    def test_the_print_zoom_scales_positions_and_text(self):
        (self.dir / "a.txt").write_bytes(b"x\x02{=00010Ya\r\n")
        # The zoom in force is kept aside, changed and taken back.
        program = ["\ufeff.zoom -1", ".zoom 200,200", "%lst", "pf,ce. zoomed.pdf", "a.txt", "%", ".zoom -2", "%lst",
                   "pf,ce. plain.pdf", "a.txt", "%", "%lst", "pf,ce,zo:50:50. option.pdf", "a.txt", "%", "bye", ""]
        self.output_of("\n".join(program))
        boxes = {}
        for document in ["plain.pdf", "zoomed.pdf", "option.pdf"]:
            found = re.search(r'xMin="([\d.]+)" yMin="(-?[\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">Ya<',
                              run("pdftotext", "-bbox", str(self.dir / document), "-").stdout)
            left, top, bottom = map(float, found.groups())
            boxes[document] = (left, bottom - top)
        self.assertAlmostEqual(boxes["plain.pdf"][0], 72, delta=0.1)
        for document, factor in [("zoomed.pdf", 2), ("option.pdf", 0.5)]:
            self.assertAlmostEqual(boxes[document][0], 72 * factor, delta=0.1, msg=document)
            self.assertAlmostEqual(boxes[document][1], boxes["plain.pdf"][1] * factor, delta=0.2, msg=document)

    def invoice(self, items):
        """An invoice in a proportional and a fixed family, with a logo, an EAN-13 and a QR payment code; its lines
        are written in UTF-8, so they may hold any character. Returns the document and the lines of text."""
        logo_rows = b"".join(bytes((x * 8, 64, 255 - x * 8) * 32) for x in range(32))
        header = struct.pack("<2sIHHIIiiHHIIiiII", b"BM", 54 + len(logo_rows), 0, 0, 54, 40, 32, 32, 1, 24, 0,
                             len(logo_rows), 0, 0, 0, 0)
        (self.dir / "logo.bmp").write_bytes(header + logo_rows)
        definitions = (font_definition(1, "Arial") + font_definition(2, "Courier New") +
                       font_definition(3, "Arial", 700, height=60))
        texts = ["Faktura 2024/0815", "Dodavatel: Šťastný a syn, Úpická 12, Hradec Králové",
                 "Odběratel: Ősz Ödön, Ţară Đurđević, Győr",
                 "Příliš žluťoučký kůň úpěl ďábelské ódy: ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ ő Ő ţ đ Ω ω € Я"]
        lines = [definitions, b"\x01\xf0\x03" + texts[0].encode(), *(b"\x01\xf0\x01" + t.encode() for t in texts[1:])]
        for n in range(1, items + 1):
            text = f"{n:3d} Šroub M{n} ő ţ đ"
            amount = f"{n * 12.5:.2f} Kč"
            texts.append(text)
            texts.append(amount)
            lines.append(b"\x01\xf0\x02" + text.encode() + b"\x14" + amount.rjust(24).encode() + b"\x16")
        lines += [b"\x01\xf0\x01" + "Celkem k úhradě: 1234,50 Kč".encode(), b"", b" \x01\x44Z400638133393\x01\x88\x00",
                  b"", b"", b"", b"", b" \x01\x49]SPD*1.0*ACC:CZ6508000000192000145399*AM:1234.50*CC:CZK\x01\x88\x00"]
        texts.append("Celkem k úhradě: 1234,50 Kč")
        (self.dir / "a.txt").write_bytes(b"\xef\xbb\xbf" + b"".join(line + b"\r\n" for line in lines))
        program = ["\ufeff%lst", "pf,ce,hp:1:60:10. invoice.pdf", "logo.bmp", "a.txt", "%", "bye", ""]
        self.output_of("\n".join(program))
        return self.dir / "invoice.pdf", texts

    def test_an_invoice_fit_to_send(self):
        document, texts = self.invoice(items=100)
        self.assertEqual(run("qpdf", "--check", str(document)).returncode, 0)
        self.assertRegex(run("pdfinfo", str(document)).stdout, r"Pages:\s+2\n")
        # Each family is cut down to the glyphs that the document draws.
        self.assertLess(document.stat().st_size, 100_000)
        fonts = run("pdffonts", str(document)).stdout.splitlines()[2:]
        self.assertGreaterEqual(len(fonts), 4)
        for font in fonts:
            self.assertRegex(font, r"^[A-Z]{6}\+.* yes +yes ", font)
        # Every line of text comes back, each letter as itself.
        shown = " ".join(self.text_of(document).stdout.split())
        for text in texts:
            self.assertIn(" ".join(text.split()), shown)
        run("pdftoppm", "-r", "150", "-f", "2", "-l", "2", "-png", str(document), str(self.dir / "page"))
        found = run("zbarimg", "-q", str(self.dir / "page-2.png")).stdout.splitlines()
        self.assertEqual(sorted(found), ["EAN-13:4006381333931",
                                         "QR-Code:SPD*1.0*ACC:CZ6508000000192000145399*AM:1234.50*CC:CZK"])

    def test_proportional_text_keeps_the_widths_of_its_face_and_the_height_of_its_font(self):
        document, _ = self.invoice(items=1)
        boxes = run("pdftotext", "-bbox", "-f", "1", "-l", "1", str(document), "-").stdout
        words = {}
        for x_min, y_min, x_max, y_max, word in re.findall(
                r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<', boxes):
            words.setdefault(word, (float(x_max) - float(x_min), float(y_max) - float(y_min)))
        # "Úpická" at 12 points in the face of Arial's metrics; the title's font is twice as high.
        self.assertAlmostEqual(words["Úpická"][0], 36.7, delta=0.5)
        self.assertAlmostEqual(words["Faktura"][1], 2 * words["Dodavatel:"][1], delta=1)

if __name__ == "__main__":
    main()
