#!/usr/bin/python3
"""Generated programs print the same whether their loops run from compiled steps, line by line, or read as text."""
import shutil

import generated_programs as generated
from harness import TuvakTest, main

# Seeds 14 and 41 of the tables once showed a condition kept for its field complaining twice of a bad date.
NUMERIC_SEEDS = range(24)
TABLE_SEEDS = [*range(10), 14, 41]


class FastPathsTest(TuvakTest):
    def outputs(self, program):
        """What the program prints, run in a directory of its own."""
        for entry in self.dir.iterdir():
            shutil.rmtree(entry) if entry.is_dir() else entry.unlink()
        result = self.attempt(program, timeout=120)
        return result.returncode, result.stdout, result.stderr

    def assert_ways_agree(self, make, seeds):
        for seed in seeds:
            with self.subTest(seed=seed):
                fast = self.outputs(make(seed, "fast"))
                self.assertEqual(fast[0], 0, fast[2])
                for way in generated.WAYS[1:]:
                    self.assertEqual(self.outputs(make(seed, way)), fast, f"{way}:\n{make(seed, way)}")

    def test_arithmetic_and_texts_in_loops(self):
        self.assert_ways_agree(generated.numeric_program, NUMERIC_SEEDS)

    def test_loops_laid_out_as_people_write_them(self):
        self.assert_ways_agree(generated.shaped_program, NUMERIC_SEEDS)

    def test_tables_written_searched_sorted_and_indexed(self):
        self.assert_ways_agree(generated.table_program, TABLE_SEEDS)


if __name__ == "__main__":
    main()
