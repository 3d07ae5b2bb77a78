.; A table on the list of secret ones is enciphered with the remembered code, and so are its indexes.
.enable substitution
.password abcd
.password -
.secret zak
@napln
_openw p (jmeno(re:10)) plain
p.jmeno:="Novak"
_write p 0
_close p
%ind
zak
zak.ndx
jmeno.
;
zak
zak.x01
jmeno-.
%
_openrw r zak.x01
r.jmeno:="Dub"
_insert r 1
_search r jmeno "novak"
;'$strlen' 'r.text'
_close r
%ind
zak.x__
%
@ukaz zak.x01
.password #
@ukaz plain
.onerr none
_openr r zak.x01
.none:
;'$filerr'
.password dcba
.onerr wrong
_openr r zak.ndx
.wrong:
;'$filerr'
bye
