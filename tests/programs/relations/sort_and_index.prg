@load zak
%ind
zak
zak.ndx
jmeno.
castka>0;
%
@show zak.ndx
%ind
zak
zak.x01
jmeno-.
zak
zak.x07
mesto-,castka.
%
_openrw r zak.x01
r.cis=6
r.jmeno:="dub"
r.mesto:="Cheb"
r.castka=45
_write r 0
_close r
%ind
zak.x__
%
@show zak.x07
%tri
zak
jmeno.
%
@show zak
.enable substitution
_openr r zak
_search r ~jmeno "hora"
x=r.cis
;found 'x'
_rewind r
_find r castka*2>cis && !(cis 5/6)
x=r.cis
;found 'x'
_close r
bye
