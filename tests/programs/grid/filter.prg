.ver 3
.enable substitution
.; Conditions and sorting from the grid's menus. "Tato hodnota" with "Rovno" on a name that holds a double quote
.; leaves just the rows with that name; sorting by a column orders the rows; resetting the conditions and the sorting
.; brings back every row in file order.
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
bye
