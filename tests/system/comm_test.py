#!/usr/bin/python3
"""Digests, ciphers and signatures judged by OpenSSL; transfers and mail against servers started here on loopback."""
import base64
import email
import email.policy
import http.server
import email.header
import hashlib
import os
import shutil
import socket
import subprocess
import threading
import time

from desktop import DesktopTest
from harness import TuvakTest, main

PYTHON = "/usr/bin/python3"


def run(*command, **options):
    return subprocess.run(command, capture_output=True, **options)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))


class HostilePeer(http.server.BaseHTTPRequestHandler):
    """An HTTP server that turns its answers against the client: an endless body, silence, a trickle, a loop."""
    requests = 0
    given_up = []

    def log_message(self, *arguments):
        pass

    def do_GET(self):
        HostilePeer.requests += 1
        if self.path == "/loop":
            self.send_response(302)
            self.send_header("Location", "/loop")
            self.end_headers()
            return
        if self.path == "/silent":
            # Says nothing, and notes when the client gives up.
            self.connection.settimeout(30)
            try:
                self.connection.recv(1)
            except OSError:
                pass
            HostilePeer.given_up.append(time.monotonic())
            return
        self.send_response(200)
        self.end_headers()
        try:
            if self.path == "/trickle":
                for _ in range(30):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(3)
            while self.path == "/endless":
                self.wfile.write(b"\0" * 65536)
        except OSError:
            pass


class LinePeer:
    """A server of a line protocol on loopback that answers from a script and keeps every line that it is sent."""

    def __init__(self, greeting, answer):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.heard = []
        self.greeting, self.answer = greeting, answer
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        with self.listener:
            self.listener.settimeout(30)
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            with connection, connection.makefile("rb") as lines:
                if self.greeting:
                    connection.sendall(self.greeting)
                for line in lines:
                    self.heard.append(line.decode("latin-1").strip())
                    connection.sendall(self.answer(self.heard[-1]))


def wait_for_port(port, process, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise RuntimeError(f"the server ended: {process.stderr.read() if process.stderr else ''}")
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return
        except OSError:
            time.sleep(0.1)
    raise RuntimeError(f"no server on port {port}")


class CommTest(TuvakTest):
    maxDiff = None
    def setUp(self):
        super().setUp()
        self.certs = self.dir / "certs"
        self.certs.mkdir()
        self.env = {"TUVAK_CERTS": str(self.certs)}

    def server(self, port, *command):
        process = subprocess.Popen(command, cwd=self.dir, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, encoding="utf-8", errors="replace")
        self.addCleanup(process.stderr.close)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        wait_for_port(port, process)
        return process

    def openssl(self, *arguments):
        made = run("openssl", *arguments, cwd=self.dir)
        self.assertEqual(made.returncode, 0, made.stderr)

    def signer(self, name="Zkouska"):
        """A self-signed certificate with its key in the store, and the two apart in the scratch directory."""
        self.openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", f"/CN={name}",
                     "-keyout", "signer.key", "-out", "signer.pem")
        (self.certs / "signer.pem").write_bytes((self.dir / "signer.pem").read_bytes() +
                                                (self.dir / "signer.key").read_bytes())

    def authority(self, *, trusted=True):
        """A test authority and a server certificate for 127.0.0.1 that it has signed."""
        self.openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Test CA",
                     "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=keyCertSign,cRLSign",
                     "-keyout", "ca.key", "-out", "ca.pem")
        self.openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key",
                     "-out", "server.csr")
        (self.dir / "san.ext").write_text("subjectAltName=IP:127.0.0.1\n")
        self.openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                     "-days", "2", "-extfile", "san.ext", "-out", "server.pem")
        if trusted:
            shutil.copy(self.dir / "ca.pem", self.certs / "authority.pem")

    def program(self, *lines):
        return self.attempt("\n".join(["\ufeff.enable substitution", *lines, "bye", ""]), env=self.env)

    def succeeds(self, *lines):
        result = self.program(*lines)
        self.assertEqual((result.returncode, result.stderr), (0, ""), result.stdout)
        return result.stdout

    # ---- digests, encodings and ciphers

    def test_digests_and_base64_agree_with_the_public_tools(self):
        data = os.urandom(5000)
        (self.dir / "a.bin").write_bytes(data)
        out = self.succeeds('.crypt_hash "a.bin","sha256",d', ".bintohex d,h", ";'h'",
                            '.crypt_hash "a.bin","md5","a.md5"', '.crypt_hash "a.bin","whirlpool","none.bin"',
                            '.crypt_encode "a.bin","a.b64"',
                            '.crypt_decode "a.b64","again.bin"')
        self.assertEqual(out.split(), [hashlib.sha256(data).hexdigest().upper()])
        self.assertEqual((self.dir / "a.md5").read_bytes(), hashlib.md5(data).digest())
        self.assertFalse((self.dir / "none.bin").exists())
        lines = (self.dir / "a.b64").read_bytes().split(b"\r\n")
        self.assertTrue(all(len(line) <= 64 for line in lines) and len(lines[0]) == 64)
        self.assertEqual(run("openssl", "base64", "-d", "-in", str(self.dir / "a.b64")).stdout, data)
        self.assertEqual((self.dir / "again.bin").read_bytes(), data)

    def test_key_files_encipher_and_decipher(self):
        data = b"Faktura 2026/17\r\n" * 100
        (self.dir / "a.txt").write_bytes(data)
        self.succeeds('.crypt_genkey "klic","random.key"', '.crypt_genpasswdkey "heslo","sul","pepr","pass.key"',
                      '.crypt_genpasswdkey "heslo","sul","pepr","same.key"',
                      '.crypt_encrypt "a.txt","random.key","a.enc"', '.crypt_decrypt "a.enc","random.key","a.dec"',
                      '.crypt_encrypt "a.txt","pass.key","b.enc"', '.crypt_decrypt "b.enc","same.key","b.dec"')
        for key in ["random.key", "pass.key"]:
            self.assertEqual(os.stat(self.dir / key).st_mode & 0o777, 0o600)
        self.assertEqual((self.dir / "pass.key").read_bytes(), (self.dir / "same.key").read_bytes())
        self.assertNotEqual((self.dir / "pass.key").read_bytes(), (self.dir / "random.key").read_bytes())
        self.assertEqual((self.dir / "a.dec").read_bytes(), data)
        self.assertEqual((self.dir / "b.dec").read_bytes(), data)
        self.assertNotIn(b"Faktura", (self.dir / "a.enc").read_bytes())
        # The wrong key, or a changed byte, is found out.
        damaged = bytearray((self.dir / "a.enc").read_bytes())
        damaged[40] ^= 1
        (self.dir / "damaged.enc").write_bytes(damaged)
        for source, key in [("a.enc", "pass.key"), ("damaged.enc", "random.key")]:
            result = self.program(f'.crypt_decrypt "{source}","{key}","out.dec"')
            self.assertIn("Šifrování, dešifrování nebo podpis se nezdařil", result.stderr)
            self.assertFalse((self.dir / "out.dec").exists())

    def test_a_key_from_a_czech_password_is_derived_from_its_utf8_whatever_the_code_page(self):
        self.succeeds('.crypt_genpasswdkey "Žluťoučký kůň","sůl","pepř","one.key"', ".codepage 6",
                      '.crypt_genpasswdkey "Žluťoučký kůň","sůl","pepř","six.key"')
        expected = hashlib.pbkdf2_hmac("sha256", "Žluťoučký kůň".encode(), "sůl\0pepř".encode(), 200000, 32)
        for name in ["one.key", "six.key"]:
            self.assertEqual((self.dir / name).read_bytes(), b"TVKEY1\x02\x00" + expected)

    def test_a_destination_that_cannot_be_written_is_a_file_error(self):
        (self.dir / "a.bin").write_bytes(b"abc")
        result = self.program('.crypt_encode "a.bin","missing\\a.b64"')
        self.assertIn("Soubor nelze otevřít pro zápis", result.stderr)

    def test_signed_and_enveloped_messages_open_with_the_public_tools(self):
        self.signer()
        self.succeeds(".open t.txt", '.data "Faktura žluťoučká"', ".close",
                      '.crypt_signmessage "t.txt","Zkouska","t.p7"', '.crypt_signmessage "t.txt","signer","d.p7+"',
                      '.crypt_publickey "t.txt","Zkouska","t.env"')
        signed = run("openssl", "cms", "-verify", "-inform", "DER", "-in", "t.p7", "-CAfile", "signer.pem",
                     cwd=self.dir)
        self.assertEqual(signed.returncode, 0, signed.stderr)
        # The text is signed in the code page of the peers.
        self.assertEqual(signed.stdout, "Faktura žluťoučká\r\n".encode("cp1250"))
        (self.dir / "t.1250").write_bytes(signed.stdout)
        detached = run("openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", "d.p7", "-content", "t.1250",
                       "-CAfile", "signer.pem", cwd=self.dir)
        self.assertEqual(detached.returncode, 0, detached.stderr)
        opened = run("openssl", "cms", "-decrypt", "-inform", "DER", "-in", "t.env", "-inkey", "signer.key",
                     cwd=self.dir)
        self.assertEqual(opened.stdout, (self.dir / "t.txt").read_bytes())
        result = self.program('.crypt_signmessage "t.txt","Nikdo","x.p7"')
        self.assertIn("nezdařil", result.stderr)

    def test_the_signing_key_store_signs_with_rsa_and_sha256(self):
        self.signer()
        self.openssl("pkcs12", "-export", "-in", "signer.pem", "-inkey", "signer.key", "-out", "b.p12",
                     "-passout", "pass:tajne")
        out = self.succeeds('.pkcs12_pem "b.p12","tajne","ettv.dat","klic"', '.dgst "ettv.dat","klic","ABC|123",PKP',
                            ";'pkp'", '.pubkey "ettv.dat","pub.pem"')
        store = (self.dir / "ettv.dat").read_text()
        self.assertIn("ENCRYPTED PRIVATE KEY", store)
        self.assertNotIn("BEGIN PRIVATE KEY", store)
        self.assertEqual(os.stat(self.dir / "ettv.dat").st_mode & 0o777, 0o600)
        (self.dir / "data").write_bytes(b"ABC|123")
        (self.dir / "signature").write_bytes(base64.b64decode(out.strip()))
        checked = run("openssl", "dgst", "-sha256", "-verify", "pub.pem", "-signature", "signature", "data",
                      cwd=self.dir)
        self.assertEqual(checked.returncode, 0, checked.stderr)
        for statement in ['.pkcs12_pem "b.p12","spatne","x.dat","klic"', '.dgst "ettv.dat","spatne","ABC",s']:
            self.assertIn("nezdařil", self.program(statement).stderr)

    def signed_answer(self):
        """An answer signed the way the tax authority signs: a WS-Security header over a body named by its Id."""
        soap, utility = "http://schemas.xmlsoap.org/soap/envelope/", "http://docs.oasis-open.org/wss/2004/01/" \
                                                                     "oasis-200401-wss-wssecurity-utility-1.0.xsd"
        dsig, exclusive = "http://www.w3.org/2000/09/xmldsig#", "http://www.w3.org/2001/10/xml-exc-c14n#"

        def canonical(text):
            (self.dir / "part.xml").write_text(text)
            return run("xmllint", "--exc-c14n", "part.xml", cwd=self.dir, check=True).stdout

        def sign(data):
            (self.dir / "part.bin").write_bytes(data)
            return run("openssl", "dgst", "-sha256", "-sign", "signer.key", "part.bin", cwd=self.dir,
                       check=True).stdout

        inner = '<Potvrzeni fik="b3309b52-7c87-4014-a496-4c7a53cf9125"></Potvrzeni>'
        body = canonical(f'<soap:Body xmlns:soap="{soap}" xmlns:wsu="{utility}" wsu:Id="body">{inner}</soap:Body>')
        digest = base64.b64encode(hashlib.sha256(body).digest()).decode()
        info = (f'<CanonicalizationMethod Algorithm="{exclusive}"></CanonicalizationMethod>'
                '<SignatureMethod Algorithm="http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"></SignatureMethod>'
                f'<Reference URI="#body"><Transforms><Transform Algorithm="{exclusive}"></Transform></Transforms>'
                '<DigestMethod Algorithm="http://www.w3.org/2001/04/xmlenc#sha256"></DigestMethod>'
                f'<DigestValue>{digest}</DigestValue></Reference>')
        value = base64.encodebytes(sign(canonical(f'<SignedInfo xmlns="{dsig}">{info}</SignedInfo>'))).decode()
        certificate = "".join((self.dir / "signer.pem").read_text().splitlines()[1:-1])
        signature = (f'<Signature xmlns="{dsig}"><SignedInfo>{info}</SignedInfo><SignatureValue>{value}'
                     f'</SignatureValue><KeyInfo><X509Data><X509Certificate>{certificate}</X509Certificate>'
                     '</X509Data></KeyInfo></Signature>')
        return (f'<?xml version="1.0" encoding="UTF-8"?>\n<soap:Envelope xmlns:soap="{soap}" xmlns:wsu="{utility}">'
                f'<soap:Header>{signature}</soap:Header><soap:Body wsu:Id="body">{inner}</soap:Body></soap:Envelope>')

    def test_a_signed_answer_is_checked_against_the_trusted_certificates(self):
        self.signer()
        answer = self.signed_answer()
        cases = {"valid.xml": answer, "changed.xml": answer.replace("b3309b52", "b3309b53"),
                 "unsigned.xml": answer.replace("<SignatureValue>", "<SignatureValue>AAAA"),
                 "plain.xml": "<a></a>", "broken.xml": "<a>"}
        for name, text in cases.items():
            (self.dir / name).write_text(text)
        out = self.succeeds(*[f'.verify "{name}"\n;\'$filerr\'' for name in cases])
        self.assertEqual(out.split(), ["0", "3", "4", "2", "1"])
        (self.certs / "signer.pem").unlink()
        self.assertEqual(self.succeeds('.verify "valid.xml"', ";'$filerr'").split(), ["5"])

    # ---- HTTP and HTTPS

    def https_server(self, port, directory):
        script = ("import http.server, ssl, functools, sys\n"
                  "handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[2])\n"
                  "server = http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), handler)\n"
                  "context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
                  "context.load_cert_chain('server.pem', 'server.key')\n"
                  "server.socket = context.wrap_socket(server.socket, server_side=True)\n"
                  "server.serve_forever()\n")
        return self.server(port, PYTHON, "-c", script, str(port), str(directory))

    def test_http_and_https_fetch_a_file_and_check_the_certificate(self):
        site = self.dir / "site"
        site.mkdir()
        data = os.urandom(70000)
        (site / "rates.txt").write_bytes(data)
        plain, secure = free_port(), free_port()
        self.server(plain, PYTHON, "-m", "http.server", "-b", "127.0.0.1", "-d", str(site), str(plain))
        self.authority(trusted=False)
        self.https_server(secure, site)
        out = self.succeeds(f'.readhttp "http://127.0.0.1:{plain}/rates.txt","a.txt"', ";'$filerr'",
                            f'.testhttp "http://127.0.0.1:{plain}/none.txt"', ";'$filerr'",
                            f'.readhttp "https://127.0.0.1:{secure}/rates.txt","untrusted.txt"', ";'$filerr'")
        codes = out.split()
        self.assertEqual(codes[:2], ["0", "404"])
        self.assertNotEqual(codes[2], "0")
        self.assertEqual((self.dir / "a.txt").read_bytes(), data)
        self.assertFalse((self.dir / "untrusted.txt").exists())
        result = self.program(f'.readhttps "https://127.0.0.1:{secure}/rates.txt","b.txt"')
        self.assertIn("Soubor nelze přenést ze serveru", result.stderr)
        shutil.copy(self.dir / "ca.pem", self.certs / "authority.pem")
        self.succeeds(f'.readhttps "https://127.0.0.1:{secure}/rates.txt","b.txt"')
        self.assertEqual((self.dir / "b.txt").read_bytes(), data)

    def hostile_http(self):
        HostilePeer.requests = 0
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), HostilePeer)
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        return f"http://127.0.0.1:{server.server_address[1]}"

    def test_a_peer_that_stalls_or_loops_ends_the_transfer_with_its_cause(self):
        site = self.hostile_http()
        self.env["TUVAK_STALL_SECONDS"] = "4"
        started = time.monotonic()
        out = self.succeeds(*[line for path in ["silent", "trickle", "loop"]
                              for line in [f'.readhttp "{site}/{path}","{path}.txt"', ";'$filerr'"]])
        self.assertEqual(out.split(), ["28", "28", "47"])
        self.assertLess(time.monotonic() - started, 20)
        self.assertLessEqual(HostilePeer.requests, 2 + 21)
        self.assertEqual(sorted(path.name for path in self.dir.iterdir()), ["certs", "main.prg"])
        result = self.program(f'.readhttps "{site}/loop","loop.txt"')
        self.assertIn("Soubor nelze přenést ze serveru", result.stderr)

    def grows_on_disk_alone(self, process, target, early=50_000_000, late=300_000_000):
        """Waits for the work file of the target to grow from the early size to the late one, in hardly more memory."""
        def received_at_least(size):
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline:
                work = next((path for path in self.dir.iterdir() if path.name.startswith(target + ".")), None)
                if work and work.stat().st_size > size:
                    return resident_kib(process.pid)
                self.assertIsNone(process.poll())
                time.sleep(0.1)
            self.fail(f"fewer than {size} bytes arrived")

        resident = received_at_least(early)
        self.assertLess(received_at_least(late) - resident, 30_000)

    def test_an_endless_body_goes_to_disk_in_bounded_memory_and_a_close_ends_it(self):
        site = self.hostile_http()
        self.write("main.prg", f'.readhttp "{site}/endless","big.bin"\n;never\nbye\n')
        process = self.start("main", env=self.env)
        self.addCleanup(process.kill)
        self.grows_on_disk_alone(process, "big.bin")
        process.terminate()
        out, _ = process.communicate(timeout=10)
        self.assertNotIn("never", out)
        self.assertEqual(sorted(path.name for path in self.dir.iterdir()), ["certs", "main.prg"])

    # ---- FTP and SFTP

    def remote_session(self, protocol, opening):
        """Sends a file up, lists, renames, fetches it back and cleans up, in a session of the protocol."""
        (self.dir / "a.bin").write_bytes(os.urandom(100000))
        p = protocol
        out = self.succeeds(opening, ";open '$filerr'", f'.md{p} "box"', f'.cd{p} "box"', f".getdir{p} where",
                            f'.write{p} "a.bin","up.bin"', f'.rn{p} "up.bin","moved.bin"', f'.dir{p} "list.txt"',
                            f'.read{p} "moved.bin","back.bin"', f'.del{p} "moved.bin"', f'.cd{p} ".."',
                            f'.rd{p} "box"', ";'where' '$filerr'", f".close{p}")
        self.assertEqual(run("cmp", "a.bin", "back.bin", cwd=self.dir).returncode, 0)
        self.assertEqual((self.dir / "list.txt").read_text().split(), ["moved.bin"])
        return out

    def test_a_file_goes_to_an_ftp_server_and_back(self):
        root = self.dir / "ftp"
        root.mkdir()
        port = free_port()
        self.server(port, PYTHON, "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", str(port), "-w", "-d", str(root),
                    "-u", "uzivatel", "-P", "heslo")
        opening = f'.openftp "127.0.0.1:{port}","uzivatel","heslo"'
        self.env["TUVAK_CLEAR_LOGIN"] = "localhost,127.0.0.1"
        out = self.remote_session("ftp", opening)
        self.assertEqual(out.splitlines(), ["open 0", "/box 0"])
        self.assertEqual(list(root.iterdir()), [])
        # FTP leaves its failures in $filerr alone. A line break in a name would smuggle in a command of its own.
        out = self.succeeds(opening, '.writeftp "a.bin","keep.bin"', "cr:=char(10)", '.delftp "x\'cr\'DELE keep.bin"',
                            ";'$filerr'", '.cdftp "nowhere"', ";'$filerr'", '.readftp "none.bin","none.bin"', ";'$filerr'",
                            f'.openftp "127.0.0.1:{port}","uzivatel","spatne"', ";'$filerr'", '.writeftp "x","y"',
                            ";'$filerr'")
        self.assertEqual(out.split(), ["1", "1", "1", "1", "1"])
        self.assertFalse((self.dir / "none.bin").exists())
        self.assertTrue((root / "keep.bin").exists())

    def test_an_endless_listing_goes_to_disk_and_a_line_without_end_fails(self):
        root = self.dir / "ftp"
        for folder in ["box", "line"]:
            (root / folder).mkdir(parents=True)
        port = free_port()
        script = ("import itertools, sys\n"
                  "from pyftpdlib.authorizers import DummyAuthorizer\n"
                  "from pyftpdlib.handlers import BufferedIteratorProducer, FTPHandler\n"
                  "from pyftpdlib.servers import FTPServer\n"
                  "class Endless(FTPHandler):\n"
                  "    def ftp_NLST(self, path):\n"
                  "        names = b''.join(b'name%06d\\r\\n' % n for n in range(6000))\n"
                  "        piece = b'x' * len(names) if 'line' in path else names\n"
                  "        self.push_dtp_data(BufferedIteratorProducer(itertools.repeat(piece)), True, cmd='NLST')\n"
                  "        return path\n"
                  "Endless.authorizer = DummyAuthorizer()\n"
                  "Endless.authorizer.add_user('u', 'p', sys.argv[2], perm='elradfmw')\n"
                  "FTPServer(('127.0.0.1', int(sys.argv[1])), Endless).serve_forever()\n")
        self.server(port, PYTHON, "-c", script, str(port), str(root))
        self.env["TUVAK_CLEAR_LOGIN"] = "127.0.0.1"
        opening = f'.openftp "127.0.0.1:{port}","u","p"'
        # A change of directory needs only the first name; a name without end is no name.
        started = time.monotonic()
        result = self.attempt("\n".join(["\ufeff.enable substitution", opening, '.cdftp "box"', ";'$filerr'", '.cdftp "/line"', ";'$filerr'",
                                         "bye", ""]), env=self.env, timeout=60)
        self.assertEqual(result.stdout.split(), ["0", "1"])
        self.assertLess(time.monotonic() - started, 20)
        self.write("main.prg", "\n".join([opening, '.cdftp "box"', '.dirftp "list.txt"', ";never", "bye", ""]))
        process = self.start("main", env=self.env)
        self.addCleanup(process.kill)
        self.grows_on_disk_alone(process, "list.txt", 10_000_000, 80_000_000)
        process.terminate()
        self.assertNotIn("never", process.communicate(timeout=10)[0])
        self.assertFalse((self.dir / "list.txt").exists())

    def test_a_password_goes_to_an_ftp_server_over_tls(self):
        self.authority()
        root = self.dir / "ftp"
        root.mkdir()
        port = free_port()
        script = ("import sys\n"
                  "from pyftpdlib.authorizers import DummyAuthorizer\n"
                  "from pyftpdlib.handlers import TLS_FTPHandler\n"
                  "from pyftpdlib.servers import FTPServer\n"
                  "users = DummyAuthorizer()\n"
                  "users.add_user('uzivatel', 'heslo', sys.argv[2], perm='elradfmw')\n"
                  "handler = TLS_FTPHandler\n"
                  "handler.certfile, handler.keyfile, handler.authorizer = 'server.pem', 'server.key', users\n"
                  "handler.tls_control_required = handler.tls_data_required = True\n"
                  "FTPServer(('127.0.0.1', int(sys.argv[1])), handler).serve_forever()\n")
        self.server(port, PYTHON, "-c", script, str(port), str(root))
        # The login is all: this server cannot take a data connection over TLS 1.3.
        out = self.succeeds(f'.openftp "127.0.0.1:{port}","uzivatel","heslo"', ";'$filerr'",
                            f'.openftp "127.0.0.1:{port}","uzivatel","spatne"', ";'$filerr'")
        self.assertEqual(out.split(), ["0", "1"])

    def test_a_password_goes_to_no_server_without_tls_and_a_silent_one_stalls(self):
        def ftp(line):
            return b"331 go on\r\n" if line.startswith("USER") else b"502 no\r\n"

        def smtp(line):
            return b"250-peer\r\n250 AUTH PLAIN LOGIN\r\n" if line.startswith("EHLO") else b"502 no\r\n"

        ftp_peer, smtp_peer = LinePeer(b"220 peer\r\n", ftp), LinePeer(b"220 peer\r\n", smtp)
        out = self.succeeds(f'.openftp "127.0.0.1:{ftp_peer.port}","uzivatel","tajne-heslo"', ";'$filerr'")
        self.assertEqual(out.split(), ["64"])
        result = self.program(f'.sendmail "127.0.0.1","a@example.cz","b@example.cz","S","T","",{smtp_peer.port},'
                              '"uzivatel","tajne-heslo"')
        self.assertIn("Zprávu nelze odeslat", result.stderr)
        for peer in [ftp_peer, smtp_peer]:
            secret = [line for line in peer.heard if line.split(" ")[0] in ("USER", "PASS", "MAIL")
                      or line.startswith(("AUTH PLAIN", "AUTH LOGIN"))]
            self.assertEqual(secret, [], peer.heard)
        # A server that takes the connection and says nothing is given up after the stall time.
        self.env["TUVAK_STALL_SECONDS"] = "3"
        silent = LinePeer(b"", lambda line: b"")
        started = time.monotonic()
        result = self.program(f'.opensftp "127.0.0.1:{silent.port}","uzivatel","tajne-heslo"')
        self.assertIn("Spojení se serverem nelze navázat", result.stderr)
        silent = LinePeer(b"", lambda line: b"")
        out = self.succeeds(f'.openftp "127.0.0.1:{silent.port}","uzivatel","tajne-heslo"', ";'$filerr'")
        self.assertEqual(out.split(), ["28"])
        self.assertLess(time.monotonic() - started, 15)

    def test_passwords_reach_neither_the_error_history_nor_standard_error(self):
        closed = free_port()
        state = self.dir / "state"
        self.env |= {"XDG_STATE_HOME": str(state), "HOME": str(state)}
        lines = ['pw:="Tajne2"', f'.openftp "127.0.0.1:{closed}", "u", "Tajne1"',
                 f".opensftp 127.0.0.1:{closed},u,'pw'",
                 f'.opensftp "127.0.0.1:{closed}","u","Tajne3","klic"',
                 f'.sendmail "127.0.0.1","a@b.cz","c@d.cz","S","T","",{closed},"u","Tajne4"; bye',
                 f'.direct_mail "127.0.0.1","a@b.cz","c@d.cz","S","T","",{closed},"u",\'pw\'']
        (self.dir / "klic").write_text("not a key")
        stderr = ""
        for line in lines[1:]:
            caught = self.program(lines[0], ".onerr caught", line, ".caught:", ".onerr", line)
            stderr += caught.stderr
        written = stderr.encode() + b"".join(path.read_bytes() for path in self.dir.rglob("*") if path.is_file()
                                             and not path.name.endswith(".prg"))
        self.assertEqual((stderr.count("chyba 438"), stderr.count("chyba 447")), (2, 2))
        self.assertIn(b"127.0.0.1", written)
        self.assertNotIn(b"Tajne", written)

    def sshd(self, port, home):
        if os.geteuid() != 0 or not os.path.exists("/usr/sbin/sshd"):
            self.skipTest("the SSH server needs root")
        os.makedirs("/run/sshd", exist_ok=True)
        self.openssl("version")
        # The user's key is RSA, which current servers take only signed with SHA-2, behind a pass phrase.
        for key, kind, phrase in [("host", "ed25519", ""), ("user", "rsa", "fráze")]:
            made = run("ssh-keygen", "-q", "-t", kind, "-N", phrase, "-f", str(self.dir / key))
            self.assertEqual(made.returncode, 0, made.stderr)
        (self.dir / "authorized").write_bytes((self.dir / "user.pub").read_bytes())
        os.chmod(self.dir, 0o755)
        (self.dir / "sshd_config").write_text(
            f"Port {port}\nListenAddress 127.0.0.1\nHostKey {self.dir / 'host'}\nPidFile none\nUsePAM no\n"
            f"StrictModes no\nPasswordAuthentication no\nPermitRootLogin prohibit-password\n"
            f"AuthorizedKeysFile {self.dir / 'authorized'}\nSubsystem sftp internal-sftp -d {home}\n")
        self.server(port, "/usr/sbin/sshd", "-D", "-e", "-f", str(self.dir / "sshd_config"))
        host_key = (self.dir / "host.pub").read_text().split()
        return f"[127.0.0.1]:{port} {host_key[0]} {host_key[1]}\n"

    def test_a_file_goes_to_an_sftp_server_and_back_with_its_host_key_checked(self):
        home = self.dir / "home"
        home.mkdir()
        port = free_port()
        known = self.sshd(port, home)
        user = os.environ.get("USER") or "root"
        opening = f'.opensftp "127.0.0.1:{port}","{user}","fráze","user"'
        result = self.program(opening)
        self.assertIn("Spojení se serverem nelze navázat", result.stderr)
        (self.certs / "known_hosts").write_text(known)
        out = self.remote_session("sftp", opening)
        self.assertEqual(out.splitlines(), ["open 0", f"{home}/box 0"])
        result = self.program(opening, '.cdsftp "nowhere"')
        self.assertIn("Do adresáře na serveru nelze přejít", result.stderr)

    # ---- mail

    def mail_server(self):
        """An SMTP server over TLS that keeps each message as it arrived, byte for byte."""
        self.authority()
        port = free_port()
        (self.dir / "rawbox.py").write_text(
            "class Raw:\n"
            "    async def handle_DATA(self, server, session, envelope):\n"
            "        import pathlib, uuid\n"
            "        pathlib.Path('box', uuid.uuid4().hex).write_bytes(envelope.original_content)\n"
            "        return '250 OK'\n")
        (self.dir / "box").mkdir()
        self.server(port, PYTHON, "-m", "aiosmtpd", "-n", "-l", f"127.0.0.1:{port}", "--tlscert", "server.pem",
                    "--tlskey", "server.key", "-c", "rawbox.Raw")
        return port

    def received(self):
        return [path.read_bytes() for path in sorted((self.dir / "box").iterdir())]

    def test_a_mail_with_an_attachment_arrives_whole_over_tls_and_without_a_defect(self):
        port = self.mail_server()
        attachment = os.urandom(30000)
        name = "faktura č. 17 za září - Žluťoučký kůň s.r.o. a jeho dlouhé jméno.pdf"
        (self.dir / name).write_bytes(attachment)
        subject = ("Faktura č. 17 za září 2026 - úhrada do 14 dnů, prosíme o potvrzení přijetí a kontrolu údajů " * 2).strip()
        self.succeeds(f'.direct_mail "127.0.0.1","Faktury ZK <faktury@example.cz>",'
                      '"odberatel@example.cz; Účetní Žluťoučká <ucetni@example.cz>; Ing. J. Novak <sef@example.cz>",'
                      f'"{subject}","Dobrý den, posíláme fakturu. Cena=100 Kč.","{name}",{port}')
        [raw] = self.received()
        self.assertTrue(all(len(line) <= 78 for line in raw.split(b"\r\n")[:30]), raw[:2000])
        strict = email.policy.default.clone(raise_on_defect=True)
        message = email.message_from_bytes(raw, policy=strict)
        for part in message.walk():
            self.assertEqual(part.defects, [])
            for header, value in part.items():
                self.assertEqual(value.defects, (), header)
        self.assertRegex(message["Message-ID"], r"^<[^<>@ ]+@example\.cz>$")
        self.assertLess(abs(message["Date"].datetime.timestamp() - time.time()), 300)
        self.assertEqual(message["Subject"], subject)
        self.assertEqual(message["From"].addresses[0].display_name, "Faktury ZK")
        self.assertEqual([(box.display_name, box.addr_spec) for box in message["To"].addresses],
                         [("", "odberatel@example.cz"), ("Účetní Žluťoučká", "ucetni@example.cz"),
                          ("Ing. J. Novak", "sef@example.cz")])
        text, file = [part for part in message.walk() if not part.is_multipart()]
        self.assertEqual(text.get_content(), "Dobrý den, posíláme fakturu. Cena=100 Kč.")
        self.assertEqual(file.get_content_type(), "application/pdf")
        self.assertEqual((file.get_filename(), file.get_param("name")), (name, name))
        self.assertEqual(file.get_content(), attachment)

    def test_a_mail_header_takes_no_line_break_and_an_address_must_be_one(self):
        port = self.mail_server()
        cases = [("ucetni@firma.cz'cr'Bcc: tajny@example.cz", "Faktura"),
                 ("ucetni@firma.cz", "Faktura'cr'Bcc: tajny@example.cz"),
                 ("Ucetni <ucetni@firma.cz", "Faktura"), ("ucetni firma.cz", "Faktura")]
        for sender, subject in cases:
            result = self.program('cr:=char(10)', f'.sendmail "127.0.0.1","{sender}","a@example.cz",'
                                  f'"{subject}","text","",{port}')
            self.assertIn("Zprávu nelze odeslat", result.stderr)
        self.assertEqual(self.received(), [])

    # ---- serial ports

    def test_a_serial_port_speaks_to_the_other_end_of_a_pseudo_terminal(self):
        ours, theirs = self.dir / "com1", self.dir / "peer"
        # Each end waits for its opener, so that neither sees the other hang up first.
        socat = subprocess.Popen(["socat", f"pty,raw,echo=0,wait-slave,link={theirs}",
                                  f"pty,raw,echo=0,wait-slave,link={ours}"],
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(socat.wait)
        self.addCleanup(socat.kill)
        def appears(link):
            deadline = time.monotonic() + 10
            while not link.exists() and time.monotonic() < deadline:
                time.sleep(0.05)

        appears(theirs)
        peer = os.open(theirs, os.O_RDWR | os.O_NOCTTY)
        appears(ours)
        self.addCleanup(os.close, peer)
        heard = []

        def answer():
            received = b""
            while len(received) < 4:
                received += os.read(peer, 16)
            heard.append(received)
            os.write(peer, b"OK\x34\x12")

        listener = threading.Thread(target=answer, daemon=True)
        listener.start()
        self.env["TUVAK_COM1"] = str(ours)
        out = self.succeeds(".comset 1,9600,8,n,1,n,3000", ";'$filerr'", 'n=513', '.comwr "AT",n#2',
                            ".comrd s:2,m#2", ";'s' 'm' '$filerr'", ".comrd rest:4", ";['rest']",
                            '.fisk "frame",reply', ";'$filerr' ['reply']", ".comset 0", ".comset 2,9600,8,n,1,n,0",
                            ";'$filerr'")
        listener.join(10)
        self.assertEqual(heard, [b"AT\x01\x02"])
        lines = out.splitlines()
        self.assertEqual(lines[:4], ["0", "OK 4660 0", "[]", "999 []"])
        self.assertNotEqual(lines[4], "0")
        result = self.program(".comset 0", '.comwr "AT"')
        self.assertIn("Chyba při zápisu do souboru", result.stderr)

    # ---- DDE

    def test_dde_never_starts_and_never_waits(self):
        out = self.succeeds('.setddetimeout 30', '.cliddestart "Excel","List1","R1C1"', ";'$filerr'",
                            ".cliddetest", ";'$filerr'", "v:=\"x\"", ".clidderead v", ";'$filerr' 'v'",
                            '.serddestart "Sluzba","Tema"', '.serddewrite "text"', ";'$filerr'", ".cliddestop",
                            ".serddestop")
        self.assertEqual(out.split(), ["0", "0", "0", "x", "0"])


class TransferWindowTest(DesktopTest):
    """A transfer that waits on a silent server, ended from the window."""

    def silent_site(self):
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), HostilePeer)
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        return f"http://127.0.0.1:{server.server_address[1]}/silent"

    def waiting_transfer(self):
        HostilePeer.given_up = []
        self.launch(f'.enable substitution\n.readhttp "{self.silent_site()}","x.txt"\n'
                    ".open result.txt\n.data \"'$filerr'\"\n.close\nbye\n")
        time.sleep(1)
        self.assertIsNone(self.process.poll())

    def test_the_break_key_ends_a_transfer_that_waits(self):
        self.waiting_transfer()
        started = time.monotonic()
        self.press("ctrl+c")
        time.sleep(1)
        self.assertEqual(HostilePeer.given_up, [])
        self.press("Escape")
        self.until(lambda: HostilePeer.given_up, "the end of the transfer")
        self.assertLess(HostilePeer.given_up[0] - started, 10)
        self.close_window()
        self.process.wait(30)
        self.assertEqual([path.name for path in self.dir.iterdir()], ["main.prg"])

    def test_a_close_of_the_window_ends_a_transfer_that_waits(self):
        silent = LinePeer(b"", lambda line: b"")
        for program in [None, f'.opensftp "127.0.0.1:{silent.port}","u","heslo"\nbye\n']:
            if program:
                self.launch(program)
                time.sleep(1)
                self.assertIsNone(self.process.poll())
            else:
                self.waiting_transfer()
            started = time.monotonic()
            self.close_window()
            self.assertEqual(self.process.wait(30), 0)
            self.assertLess(time.monotonic() - started, 10)
            self.assertEqual([path.name for path in self.dir.iterdir()], ["main.prg"])


if __name__ == "__main__":
    main()
