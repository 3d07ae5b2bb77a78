.ver 3
.enable substitution
.; A grid over a dBase table whose layout gives the price column too little room: a number that does not fit shows
.; as "#" characters. "Minimalizace šířky sloupce" widens the column until it fits; the statistics of the column are
.; compared with what a dBase reader outside the system computes.
.enable quiet
_openw r (kod(re:4),cena(dd:9:2)) own
_openw d r= zbozi.dbf
r.kod:="A1"
r.cena=12.50
_move r d
_write d 0
r.kod:="B2"
r.cena=-3.25
_move r d
_write d 0
r.kod:="C3"
r.cena=123456.75
_move r d
_write d 0
_close d
_close r
.disable quiet
grd ne:1.zbozi.dbf
bye
