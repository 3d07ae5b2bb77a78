.; damaged: plain.sav browse.sav
.; The state of a plain mask, and that of a browse, which takes back the browse that this run gave up.
.onerr plain
a:="Praha"
b=5
.cf
.rda 5,10,a,10
.rda 6,10,b,5
.lo plain.sav
.at 2
.lr
.plain:
.onerr browsed
_openr r obce
.win(1,1,8,30)
.cf r,2
.rda 1,1,r.nazev,12
.rda 2,3,r.psc,5
.con +
.sa given.sav
.lo browse.sav
.con +
.con -
;all read
.browsed:
bye
