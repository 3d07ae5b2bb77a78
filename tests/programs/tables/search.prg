.; Conditions, aliases, moves between tables, and reading through a tree.
.enable substitution
@napln
_openr r zak
_find r castka>100;;'$strlen' 'r.jmeno'
_find r castka>100;;'$strlen' 'r.jmeno'
_find r castka>100
.ift $eof ;none '$strlen'
_search -r castka<200
;'$exstat' 'r.jmeno'
_cstat r cis==2 && jmeno "Hora" && castka 10/30
.iff $eof ;meets
.setr a r
_read a 1
;'a.jmeno' 'r.jmeno'
_openw w (jmeno(re:3),jine(dd:2),text(tx)) kopie
w.jine=7
_move a w
_write w 0
_close w
_openr w kopie
_read w 1
;'w.jmeno' 'w.jine' 'w.text'
_close w
_close r
.onerr orphan
_read a 1
.orphan:
;'$filerr'
.onerr
.enable quiet
%ind
zak
zak.x01
jmeno.
zak

%
.disable quiet
_openrw r zak.x01
_read +r;;'$strlen' 'r.jmeno'
r.jmeno:="Zeman"
_write r 1
_rewind r
.more:
_read +r
.ift $eof .goto done
;'$strlen' 'r.jmeno'
.goto more
.done:
_findrec r 1;;'r.jmeno'
_close r
bye
