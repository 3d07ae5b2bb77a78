.; Makes the table that the reports print.
.enable quiet
%cpo
zak
%
.disable quiet
_openw r zak
r.kraj:="Cechy"
r.mesto:="Kolin"
r.jmeno:="Adam"
r.castka=10.50
_write r 0
r.kraj:="Cechy"
r.mesto:="Kolin"
r.jmeno:="Bára"
r.castka=9000.00
_write r 0
r.kraj:="Cechy"
r.mesto:="Kolin"
r.jmeno:="Cyril"
r.castka=9000.25
_write r 0
r.kraj:="Cechy"
r.mesto:="Praha"
r.jmeno:="Dana"
r.castka=4.00
_write r 0
r.kraj:="Morava"
r.mesto:="Brno"
r.jmeno:="E<&€>"
r.castka=5.00
_write r 0
r.kraj:="Morava"
r.mesto:="Brno"
r.jmeno:="Filip"
r.castka=-1.00
_write r 0
_close r
