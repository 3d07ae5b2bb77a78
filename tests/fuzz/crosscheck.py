#!/usr/bin/python3
"""Runs generated programs on two builds, and each way on the second, and names the seeds whose outputs differ.

    tests/fuzz/crosscheck.py REFERENCE CURRENT [--start 0] [--seeds 500] [--kind numeric|shaped|table|both|all] [--records N]

The programs come from tests/system/generated_programs.py. A seed that shows a difference is printed with the first line
that differs; `--keep DIR` writes its programs there. `--records N` gives every table so many records (a large table
takes the deeper steps of a search and the passes of a large sort). The shaped kind writes the numeric loops as people
lay them out; "all" runs it beside the other two.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "system"))
import generated_programs as generated  # noqa: E402

NO_DISPLAY = {name: value for name, value in os.environ.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY")}


def run(binary, program):
    with tempfile.TemporaryDirectory(prefix="tuvak-") as scratch:
        (Path(scratch) / "main.prg").write_text(program, encoding="utf-8")
        result = subprocess.run([binary, "main"], cwd=scratch, env=NO_DISPLAY, input=b"", capture_output=True,
                                timeout=120)
        # Errors name the program as a program sees it, too.
        errors = result.stderr.decode("utf-8", "replace").replace("C:" + scratch.replace("/", "\\"), "")
        errors = errors.replace(scratch, "")
        return result.returncode, result.stdout.decode("utf-8", "replace"), errors


def first_difference(expected, found):
    for number, (one, other) in enumerate(zip(expected[1].splitlines(), found[1].splitlines()), 1):
        if one != other:
            return f"line {number}: {one!r} / {other!r}"
    return f"exit {expected[0]} / {found[0]}, errors {expected[2][-200:]!r} / {found[2][-200:]!r}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("reference", type=lambda name: str(Path(name).resolve()))
    parser.add_argument("current", type=lambda name: str(Path(name).resolve()))
    parser.add_argument("--start", type=int, default=0)
    parser.add_argument("--seeds", type=int, default=500)
    parser.add_argument("--kind", choices=("numeric", "shaped", "table", "both", "all"), default="both")
    parser.add_argument("--keep", type=Path)
    parser.add_argument("--records", type=int)
    options = parser.parse_args()
    makers = {"numeric": generated.numeric_program, "shaped": generated.shaped_program,
              "table": lambda seed, way="fast": generated.table_program(seed, way, options.records)}
    kinds = {"both": ["numeric", "table"], "all": list(makers)}.get(options.kind, [options.kind])
    differing = 0
    for seed in range(options.start, options.start + options.seeds):
        for kind in kinds:
            make = makers[kind]
            expected = run(options.reference, make(seed))
            for way in generated.WAYS:
                found = run(options.current, make(seed, way))
                if found != expected:
                    differing += 1
                    print(f"{kind} seed {seed} {way}: {first_difference(expected, found)}", flush=True)
                    if options.keep:
                        options.keep.mkdir(parents=True, exist_ok=True)
                        (options.keep / f"{kind}-{seed}-{way}.prg").write_text(make(seed, way), encoding="utf-8")
                    break
    print(f"{options.seeds} seeds, {differing} differing")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
