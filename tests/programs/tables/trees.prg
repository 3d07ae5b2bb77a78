.; Trees of a table: they follow records that an insert moves, and a keyed read goes by key steps.
.enable substitution
@napln
.enable quiet
%ind
zak
zak.x01
jmeno.
zak
zak.x02
castka-.
%
.disable quiet
_openrw r zak
r.cis=9
r.jmeno:="Adam"
r.castka=70
_insert r 2
_close r
@ukaz zak
@ukaz zak.x01
@ukaz zak.x02
_openr r zak.x01
_findrec r 4;;'r.jmeno'
_findrec r 2;;'r.jmeno'
.; 2 is the last record in key order, 0 the first, -1 one back; any other number is refused.
_read r 2;;last '$strlen' 'r.jmeno'
_read r -1;;back '$strlen' 'r.jmeno'
_read r 0;;first '$strlen' 'r.jmeno'
.onerr refused
_read r 3
.refused:
;'$filerr'
_close r
bye
