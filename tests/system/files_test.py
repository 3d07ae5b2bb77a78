#!/usr/bin/python3
"""Files among several stations, failing disks, and archives as other programs see them."""
import io
import os
import random
import subprocess
import time
import zipfile

from harness import TuvakTest, main

QUICK = {"TUVAK_RETRY_PAUSE": "1"}
TEXT = "".join(f"{i} příliš žluťoučký kůň\r\n" for i in range(9000))
MOMENT = time.mktime((2021, 3, 4, 5, 6, 8, 0, 0, -1))


class FilesTest(TuvakTest):
    def put(self, name, data):
        path = self.dir / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        os.utime(path, (MOMENT, MOMENT))

    def get(self, name):
        return (self.dir / name).read_bytes()

    def error_of(self, statements, env=None):
        """The number of the error that the statements end with, or 0."""
        program = f".es\n.onerr failed\n{statements}\n;0\nbye\n.failed:\n;'$filerr'\nbye\n"
        return int(self.output_of(program, env=QUICK | (env or {})).split()[-1])

    def succeed(self, statements):
        self.assertEqual(self.error_of(statements), 0)

    def assert_restored(self, name, data):
        self.assertEqual(self.get(name), data)
        self.assertEqual((self.dir / name).stat().st_mtime, MOMENT)


class Stations(FilesTest):
    def test_a_held_file_is_safe_until_its_holder_is_killed(self):
        self.put("other", b"other")
        self.write("holder.prg", '.bopenw #1,a.txt\n.bwrite #1,0,"held"\n;ready\n;\n.read $key\n')
        with self.start("holder") as holder:
            self.assertEqual(holder.stdout.readline(), "ready\n")
            for statement, error in [(".open #1 a.txt", 111), ("del a.txt", 384), ("ren a.txt b.txt", 46),
                                     ("copy other a.txt", 337), ("copy a.txt b.txt", 384)]:
                self.assertEqual(self.error_of(statement), error, statement)
            self.assertEqual(self.get("a.txt"), b"held")
            self.assertTrue((self.state / "chb125.his").exists(), "the second station takes the next lower number")
            holder.kill()
        self.succeed(".open #1 a.txt\n.data #1 abc\n.close #1")
        self.assertEqual(self.get("a.txt"), b"abc\r\n")

    def test_a_full_disk_is_reported(self):
        self.put("a", b"new")
        self.put("b", b"old")
        full = {"TUVAK_FAULT": "write:1+:112"}
        self.assertEqual(self.error_of("copy a b", full), 120)
        self.assertEqual(self.error_of(".open c\n.data x\n.close", full), 120)
        self.assertEqual(self.get("b"), b"old")

    def test_deleting_at_the_prompt_asks(self):
        for name in "abcd":
            self.put(name + ".x", b"")
        self.attempt("", keys="del *.x\nnag")
        self.assertEqual([path.name for path in self.dir.glob("*.x")], ["a.x"])


class Zip(FilesTest):
    def test_written_archives_are_read_by_others(self):
        noise = random.Random(1).randbytes(200_000)
        files = {"čeština.txt": TEXT.encode(), "empty.txt": b"", "noise.txt": noise, "short.txt": noise[:500],
                 "sub/deep.txt": b"deep" * 50}
        for name, data in files.items():
            self.put("in/" + name, data)
        self.succeed("pip x.zip=in\\*.txt/cm/tr")
        with zipfile.ZipFile(self.dir / "x.zip", metadata_encoding="cp852") as archive:
            self.assertEqual({name: archive.read(name) for name in archive.namelist()}, files)
            self.assertEqual([(entry.compress_type, entry.internal_attr) for entry in archive.infolist()],
                             [(8, 1), (0, 0), (8, 0), (0, 0), (8, 1)])
        self.assertIn("      200 B 04.03.2021 05:06:08 sub/deep.txt\n", self.output_of("pip x.zip/df\nbye\n"))
        self.succeed("pip s.zip=in\\*.txt/tr/cm:heslo\npip plain.zip=s.zip/dt:heslo")
        self.assertEqual(self.get("plain.zip"), self.get("x.zip"))

    def test_the_usual_archivers_agree_with_us(self):
        files = {"in/a.txt": TEXT.encode(), "in/empty.txt": b"", "in/sub/b.txt": b"b"}
        for name, data in files.items():
            self.put(name, data)
        subprocess.check_call(["zip", "-qr", "theirs.zip", "in"], cwd=self.dir)
        self.succeed("pip out\\=theirs.zip/dc\npip ours.zip=in\\*.txt/cm/tr")
        for name, data in files.items():
            self.assert_restored("out/" + name, data)
        subprocess.check_call(["unzip", "-tqq", "ours.zip"], cwd=self.dir)
        theirs = subprocess.check_output(["unzip", "-lqq", "theirs.zip"], cwd=self.dir, text=True)
        ours = self.output_of("pip theirs.zip/df\nbye\n")
        for size, _, _, name in map(str.split, theirs.splitlines()):
            if not name.endswith("/"):
                self.assertRegex(ours, rf"\b{size} B 04.03.2021 05:06:08 {name}\n")

    def foreign_archive(self, members, streamed=False):
        class Pipe(io.BytesIO):
            def seek(self, *_):
                raise OSError

        output = Pipe() if streamed else io.BytesIO()
        with zipfile.ZipFile(output, "w") as archive:
            for name, data in members.items():
                archive.writestr(zipfile.ZipInfo(name, time.localtime(MOMENT)[:6]), data, zipfile.ZIP_DEFLATED)
        return output.getvalue()

    def test_foreign_archives_are_extracted(self):
        members = {"a/b/žár.txt": TEXT.encode(), "c.txt": b"c"}
        streamed = self.foreign_archive(members, streamed=True)
        without_directory = streamed[:streamed.index(b"PK\x01\x02") + 10]
        unflagged = bytearray(self.foreign_archive(members))
        unflagged[7] = 0  # the first name no longer says that it is UTF-8
        for number, archive in enumerate([unflagged, streamed, without_directory]):
            self.put("x.zip", archive)
            self.succeed(f"pip out{number}\\=x.zip/dc")
            for name, data in members.items():
                self.assert_restored(f"out{number}/{name}", data)

    def test_bad_members_are_reported_and_the_others_extracted(self):
        self.put("x.zip", self.foreign_archive({"../evil": b"x", "good": b"y"}))
        self.assertEqual(self.error_of("pip out\\=x.zip/dc"), 48)
        damaged = bytearray(self.foreign_archive({"bad": b"x", "fine": b"y"}))
        damaged[14] ^= 1  # the first member's check sum
        self.put("x.zip", damaged)
        self.assertEqual(self.error_of("pip out\\=x.zip/dc"), 391)
        self.assertEqual(sorted(os.listdir(self.dir / "out")), ["fine", "good"])
        self.assertFalse((self.dir / "evil").exists())
        self.put("x.zip", b"")
        self.assertEqual([self.error_of("pip x.zip/df"), self.error_of("pip x.zip/dc")], [391, 391])


class Packing(FilesTest):
    def test_archives_restore_contents_and_times(self):
        files = {"a.txt": TEXT.encode(), "b.txt": b"", "c.dat": b"c", "d.bak": b"d"}
        for name, data in files.items():
            self.put(name, data)
        self.succeed("pip a.zpp=*.txt/cm\npip a.zpp=c.dat,d.bak/cm/ad\npip out\\=a.zpp/dc\n"
                     "pip some\\=a.zpp/dc/in:dat:bak/ex:bak\npip one\\a.txt=a.zpp/dc")
        for name, data in files.items():
            self.assert_restored("out/" + name, data)
        self.assertEqual(os.listdir(self.dir / "some") + os.listdir(self.dir / "one"), ["c.dat", "a.txt"])

    def test_packing_in_place_is_undone(self):
        for data, shrinks in [(b"abcde" * 100, True), (b"a" * 100, False), (random.Random(1).randbytes(500), False)]:
            self.put("f", data)
            self.succeed("pip f/cm\npip f/cm")
            self.assertEqual(self.get("f")[:2] == b"\x00\x99", shrinks)
            self.succeed("pip f/dc")
            self.assert_restored("f", data)


class Conversion(FilesTest):
    def test_a_byte_order_mark_tells_the_encoding(self):
        for encoding in ["utf-8-sig", "utf-16"]:
            self.put("a", "žába\r\n".encode(encoding))
            self.assertEqual(self.output_of(".es\n.openr #1 a\n.read #1 s\n;'s'\nbye\n"), "žába\n")

    def test_scrambling_is_undone_by_its_password(self):
        self.put("a", TEXT.encode())
        self.succeed("pip b=a/st:HESLO\npip c=b/dt:heslo\npip d=b/dt:jine")
        self.assertEqual(len(self.get("b")), len(self.get("a")) + 1)
        self.assertEqual([self.get(name) == self.get("a") for name in "bcd"], [False, True, False])

    def test_passwords_are_neither_shown_nor_logged(self):
        result = self.attempt("pip b=a/st:tajne/zz\n")
        self.assertIn("/st:*****/zz", result.stderr)
        self.assertNotIn(b"tajne", (self.state / "chb126.his").read_bytes())

    def test_recoding_agrees_with_iconv(self):
        for digits, source, target in [("68", "cp1250", "utf-8"), ("83", "utf-8", "cp852"), ("34", "cp852", "latin2"),
                                       ("89", "utf-8", "utf-16"), ("96", "utf-16", "cp1250")]:
            self.put("a", TEXT.encode(source))
            self.succeed(f"pip b=a/q5:{digits}")
            expected = subprocess.check_output(["iconv", "-f", source, "-t", target, self.dir / "a"])
            self.assertTrue(self.get("b") == expected, digits)


main()
