.; Makes the table of customers that the grids show.
.enable quiet
%cpo
zak
%
.disable quiet
_openw r zak
r.cislo=1
r.jmeno:="Novák"
r.mesto:="Praha"
_write r 0
r.cislo=2
r.jmeno:="Svoboda"
r.mesto:="Brno"
_write r 0
r.cislo=3
r.jmeno:="Dvořák"
r.mesto:="Praha"
_write r 0
_close r
