.ver 3
.enable substitution
.; A grid sorted by a column shows the table through an index; a cell edited there is written to the record that
.; the row shows, not to the one at that place in the file.
@fill
_openrw r zak
r.cislo=4
r.jmeno:="O\"Neil"
r.mesto:="Plzeň"
_write r 0
r.cislo=5
r.jmeno:="Adámek"
r.mesto:="Brno"
_write r 0
r.cislo=6
r.jmeno:="O\"Neil"
r.mesto:="Kolín"
_write r 0
_close r
grd ne:1.ZAK
@show
bye
