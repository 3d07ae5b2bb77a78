.; Records by number, in turn and backward; updates; what each mode refuses.
.enable substitution
@napln
_openr r zak
;count '$strlen'
_read r 0
;'r.cis' 'r.jmeno' 'r.castka' 'r.dvakrat' 'r.dat' 'r.stav' 'r.pole[2]' 'r.text'
;'r.dat%8' 'r.castka%z8' 'r.stav%kn'
_list r
_read r 0;;'$strlen' 'r.jmeno'
_read -r;;'$strlen' 'r.jmeno'
_read --r;;'$strlen' 'r.jmeno'
_read r 4
.ift $eof ;end, cleared: 'r.cis'
_getattrib r name,2
_getlibrary r entry,5,2
;['name'] ['entry']
.onerr again
_openr r zak
.again:
;'$filerr'
.onerr readonly
_write r 1
.readonly:
;'$filerr'
_close r
_openrw r zak
.onerr zero
_read r 0
.zero:
;'$filerr'
.onerr large
r.cis=123456789
.large:
;'$filerr'
.onerr
_read r 2
_test r
.iff $eof ;unchanged
r.jmeno:="Horal"
_test r
.ift $eof ;changed
_write r 2
r.cis=4
_write r 0
;appended '$strlen'
r.cis=9
_insert r 2
_close r
_openr r zak
.more:
_read +r
.ift $eof .goto done
;'r.cis' 'r.jmeno'
.goto more
.done:
_close r
bye
