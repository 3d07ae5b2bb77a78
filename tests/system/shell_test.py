#!/usr/bin/python3
"""The command line as a shell sees it: options, exit statuses, standard streams and the files left behind."""
import subprocess

from harness import NO_DISPLAY, TUVAK, TuvakTest, main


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


main()
