#!/usr/bin/python3
"""Several stations work on one table."""
from harness import TuvakTest, main

CREATE = "_openw r (n(dd:6)) t\n_write r 0\n_close r\nbye\n"


class Sharing(TuvakTest):
    def test_updates_under_a_lock_and_appends_are_never_lost(self):
        self.output_of(CREATE)
        self.write("station.prg", """_openrw r t
i=0
.do(i < 500)
i+=1
_read r 1
.again:
_lock +r
.ift $eof .goto again
r.n+=1
_write r 1
_unlock r
_write r 0
.end_do
_close r
bye
""")
        for station in [self.start("station") for _ in range(4)]:
            self.assertEqual(station.communicate(timeout=200), ("", ""))
        total = self.output_of(".enable substitution\n_openr r t\nc=$strlen\n_find r n<0\n_read r 1\n;'c' 'r.n'\nbye\n")
        self.assertEqual(total.split(), ["2001", "2000"])

    def test_lock_tells_of_a_holder_and_of_a_change(self):
        self.output_of(CREATE)
        self.write("holder.prg", "_openrw r t\n_read r 1\n_lock r\n;locked\n;\n.asks go\nr.n=5\n_write r 1\n_close r\nbye\n")
        self.write("other.prg", """.enable substitution
_openrw r t
_read r 1
_lock r
;'$filerr'
;
.asks go
_lock r
;'$filerr' '$strlen' '$eof'
bye
""")
        holder = self.start("holder")
        self.assertEqual(holder.stdout.readline().strip(), "locked")
        other = self.start("other", env={"TUVAK_RETRY_PAUSE": "5"})
        self.assertEqual(other.stdout.readline().strip(), "3")
        holder.communicate("\n", timeout=60)
        self.assertEqual(other.communicate("\n", timeout=60)[0].split()[-3:], ["1", "1", "y"])


main()
