.; Sorting a table that has trees beside it builds the trees again: each still walks its records by its own keys.
@load zak
%ind
zak
zak.x01
mesto-,castka.
zak
zak.x02
castka-.
%
%tri
zak
jmeno.
%
@show zak
@show zak.x01
@show zak.x02
.enable substitution
_openrw r zak.x01
r.cis=6
r.jmeno:="bob"
r.mesto:="Aš"
r.castka=1
_write r 0
_close r
@show zak.x01
bye
