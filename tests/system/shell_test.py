#!/usr/bin/python3
"""The command line as a shell sees it: options, exit statuses, standard streams and the files left behind."""
import os
import re
import shutil
import signal
import subprocess
import time
from pathlib import Path

from harness import NO_DISPLAY, ROOT, TUVAK, TuvakTest, main


class Shell(TuvakTest):
    def run_tuvak(self, *arguments, keys="", env=None, cwd=None):
        return subprocess.run([TUVAK, *arguments], cwd=cwd or self.dir, env=NO_DISPLAY | (env or {}), input=keys,
                              encoding="utf-8", capture_output=True, timeout=60)

    def test_options_and_missing_programs(self):
        (self.dir / "folder").mkdir()
        cases = [
            # arguments, exit status, what standard output begins with, what standard error holds
            (["-h"], 0, "Usage: tuvak", ""),
            (["-V"], 0, "TUVAK ", ""),
            (["--bogus"], 2, "", "tuvak: unknown option --bogus\nUsage: tuvak"),
            (["-x", "main"], 2, "", "unknown option -x"),
            (["nosuch"], 1, "", "nosuch Soubor nelze najít nebo otevřít"),
            (["folder"], 1, "", "folder Soubor nelze najít nebo otevřít"),
        ]
        for arguments, status, out, err in cases:
            with self.subTest(arguments):
                result = self.run_tuvak(*arguments, env={"LANG": "C.UTF-8"})
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertTrue(result.stdout.startswith(out), result.stdout)
                self.assertIn(err, result.stderr)
                self.assertEqual(result.stderr == "", err == "")

    def test_help_speaks_the_locale(self):
        for env, first in [({"LANG": "cs_CZ.UTF-8"}, "Použití:"), ({"LANG": "sk_SK.UTF-8"}, "Použití:"),
                           ({"LANG": "cs_CZ.UTF-8", "LC_ALL": "en_GB.UTF-8"}, "Usage:"),
                           ({"LANG": "de_DE.UTF-8"}, "Usage:"), ({"LANG": ""}, "Usage:")]:
            with self.subTest(env):
                self.assertTrue(self.run_tuvak("--help", env=env).stdout.startswith(first))

    def test_typed_keys_after_an_error_at_the_prompt_reach_the_line(self):
        result = self.run_tuvak("--prompt", keys=".goto nikde\n;typed\nbye\n")
        prompt = result.stdout.split("\n")[0]
        self.assertEqual(result.stdout, f"{prompt}\n{prompt}\ntyped\n{prompt}\n")
        self.assertEqual(result.returncode, 1)


    def started(self, process):
        """The process, which is killed when the test ends, so that one that does not end cannot hold the test."""
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        return process

    def test_ending_signals(self):
        self.write("spin.prg", ".open started.txt\n.close\nx=0\n.do(1)\nx+=1\n.end_do\n")
        for number, status in [(signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129)]:
            with self.subTest(number):
                # A shell that starts a job in the background has it ignore interrupts, and this one may be such a job.
                process = self.started(subprocess.Popen(
                    [TUVAK, "spin"], cwd=self.dir, env=NO_DISPLAY, stdin=subprocess.DEVNULL,
                    preexec_fn=lambda: signal.signal(number, signal.SIG_DFL)))
                while not (self.dir / "started.txt").exists():
                    time.sleep(0.05)
                (self.dir / "started.txt").unlink()
                process.send_signal(number)
                self.assertEqual(process.wait(timeout=30), status)

    def test_a_closed_output_ends_the_process_quietly(self):
        self.write("yes.prg", ".do(1)\n;y\n.end_do\n")
        process = self.started(self.start("yes"))
        process.stdout.readline()
        process.stdout.close()
        self.assertIn(process.wait(timeout=30), (141, 1))
        self.assertEqual(process.stderr.read(), "")
        process.stderr.close()
        process.stdin.close()

    def test_a_display_without_a_server_says_nothing(self):
        display = next(number for number in range(97, 200) if not Path(f"/tmp/.X11-unix/X{number}").exists())
        self.write("main.prg", ";text\nbye\n")
        for env in ({"DISPLAY": f":{display}", "XDG_RUNTIME_DIR": ""},
                    {"WAYLAND_DISPLAY": "wayland-97", "XDG_RUNTIME_DIR": ""},
                    {"DISPLAY": f":{display}", "WAYLAND_DISPLAY": "wayland-97"}):
            with self.subTest(env):
                result = self.run_tuvak("main", env=env)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "text\n", ""))


    def test_error_places_name_the_program_as_given(self):
        (self.dir / "work/sub").mkdir(parents=True)
        (self.dir / "work/err.prg").write_text(";x\n.goto nikde\n")
        (self.dir / "work/outer.prg").write_text("@sub/inner\n")
        (self.dir / "work/sub/inner.prg").write_text("x=1\n.goto nikde\n")
        (self.dir / "work/table.prg").write_text("x=1\n_openr r nosuchtable\n")
        (self.dir / "work/worker.prg").write_text('x=1\natri(2,"absent","n.")\n')
        (self.dir / "work/script.prg").write_text(".begin_thr\n;\ntri absent|n.\n.end_thr\n")
        work = self.dir / "work"
        cases = [
            (["err.prg"], work, "err.prg:2: chyba 105: Návěští nebylo nalezeno"),
            (["err"], work, "err.prg:2: chyba 105"),
            (["work/err"], self.dir, "work/err.prg:2: chyba 105"),
            (["../err.prg"], work / "sub", "../err.prg:2: chyba 105"),
            ([str(work / "err")], work, f"{work.resolve()}/err.prg:2: chyba 105"),
            # A program that another calls is named from the folder where the process started.
            (["outer"], work, "sub/inner.prg:2: chyba 105"),
            (["table"], work, "table.prg:2: chyba 44: nosuchtable Soubor nelze najít nebo otevřít"),
            # A thread names the statement that gave it its work.
            (["worker"], work, "worker.prg:2: chyba 44: absent Soubor nelze najít nebo otevřít"),
            (["script"], work, "script.prg:3: chyba 44: absent"),
        ]
        for arguments, folder, report in cases:
            with self.subTest(arguments):
                result = self.run_tuvak(*arguments, cwd=folder)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.splitlines()[-1][:len(report)], report)

    def test_the_prompt_names_the_folder_as_the_shell_does(self):
        result = self.run_tuvak("--prompt", keys="bye\n")
        self.assertEqual(result.stdout, f"{self.dir.resolve()}>\n")

    def test_a_program_from_standard_input(self):
        for name in ["-", "/dev/stdin"]:
            with self.subTest(name):
                result = self.run_tuvak(name, "one", keys=".es\n;read 'p0'\n.goto nikde\n;never\n")
                self.assertEqual((result.returncode, result.stdout), (1, "read one\n"))
                self.assertEqual(result.stderr.splitlines()[-1], f"{name}:3: chyba 105: Návěští nebylo nalezeno")
        self.assertEqual(self.run_tuvak("-", keys=";ok\n").stdout, "ok\n")


    def test_histories_and_work_files_stay_out_of_the_current_folder(self):
        self.write("fail.prg", ".goto nikde\n")
        self.write("hold.prg", ";ready\n;\n.asks s\n")
        self.run_tuvak("nosuch")
        self.run_tuvak("fail")
        self.run_tuvak("--prompt", keys=";typed\nbye\n")
        work = Path(NO_DISPLAY["XDG_RUNTIME_DIR"]) / "tuvak"
        with self.start("hold") as holder:
            self.started(holder)
            holder.stdout.readline()
            self.assertEqual([path.name for path in work.iterdir()], ["redir126.tmp"])
            held = (work / "redir126.tmp").stat().st_mode
            holder.kill()
        self.assertEqual(sorted(path.name for path in self.dir.iterdir()), ["fail.prg", "hold.prg"])
        self.assertEqual(sorted(path.name for path in self.state.iterdir()), ["atp126.his", "chb126.his"])
        for path in [*self.state.iterdir(), self.state]:
            self.assertEqual(path.stat().st_mode & 0o077, 0, path)
        self.assertEqual(held & 0o077, 0)
        self.assertEqual((work.stat().st_mode & 0o777), 0o700)
        self.run_tuvak("fail")
        self.assertEqual(list(work.iterdir()), [])
        # A start directory that is named keeps them, for the stations that share it.
        self.run_tuvak("fail", ".\\")
        self.assertTrue((self.dir / "chb126.his").exists())


    def test_the_test_script_configures_the_build_as_the_run_script_did(self):
        """scripts/run, then scripts/test, in a copy of the tree whose build tools write down how they were called."""
        root, tools = self.dir / "tree", self.dir / "tools"
        (root / "scripts").mkdir(parents=True)
        tools.mkdir()
        for script in ("run", "test"):
            shutil.copy(ROOT / "scripts" / script, root / "scripts" / script)
        (root / "scripts/install-packages").write_text("#!/bin/sh\n")
        for tool in ("cmake", "ctest"):
            (tools / tool).write_text(f'#!/bin/sh\necho "{tool} $*" >> "$CALLS"\n')
        (root / "build/release").mkdir(parents=True)
        (root / "build/release/tuvak").symlink_to(TUVAK)
        for script in (root / "scripts/install-packages", tools / "cmake", tools / "ctest"):
            script.chmod(0o755)
        calls = self.dir / "calls"
        env = NO_DISPLAY | {"PATH": f"{tools}:{os.environ['PATH']}", "CALLS": str(calls)}
        self.write("main.prg", "bye\n")
        for command in ([root / "scripts/run", "main"], [root / "scripts/test", "release"]):
            subprocess.run(command, cwd=self.dir, env=env, capture_output=True, timeout=60, check=True)
        configured = [line for line in calls.read_text().splitlines() if line.startswith("cmake --preset")]
        self.assertEqual(configured, ["cmake --preset release -DTUVAK_WERROR=ON"] * 2)


    def test_the_installation_has_a_manual_page_and_the_documents(self):
        build = Path(TUVAK).parent
        if not (build / "cmake_install.cmake").exists():
            self.skipTest("the binary lies outside a build tree")
        prefix = self.dir / "prefix"
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True, check=True, timeout=120)
        page = subprocess.run(["man", "--warnings", "-l", prefix / "share/man/man1/tuvak.1"], capture_output=True,
                              encoding="utf-8", env=NO_DISPLAY | {"MANWIDTH": "100", "LC_ALL": "C.UTF-8"}, timeout=60)
        self.assertEqual(page.stderr, "")
        for heading in ("SYNOPSIS", "OPTIONS", "ENVIRONMENT", "EXIT STATUS", "FILES"):
            self.assertIn(f"\n{heading}\n", page.stdout)
        # The page names every variable that the reference names.
        reference = (ROOT / "docs/reference/configuration.md").read_text(encoding="utf-8")
        table = reference[reference.index("| environment variable |"):].split("\n\n")[0]
        variables = re.findall(r"`([^`]+)`", "".join(re.findall(r"^\|([^|]*)\|", table, re.MULTILINE)))
        self.assertIn("TUVAK_DRIVES", variables)
        for variable in variables:
            self.assertTrue(variable in page.stdout, variable)
        version = self.run_tuvak("--version").stdout.strip()
        self.assertIn(version, page.stdout.splitlines()[-1])
        documents = prefix / "share/doc/tuvak"
        self.assertTrue((documents / "README.md").exists())
        self.assertTrue((documents / "docs/reference/configuration.md").exists())
        self.assertEqual(subprocess.run([prefix / "bin/tuvak", "-V"], capture_output=True, encoding="utf-8").stdout,
                         version + "\n")


main()
