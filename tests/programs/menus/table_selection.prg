.ver 3
.enable substitution
.; The records of a table in the order of its index; typed letters find a key, CH standing after H.
.enable quiet
%cpo
obce
%
.disable quiet
_openw z obce
.call add("Hora",1)
.call add("Cibule",2)
.call add("Chata",3)
.call add("Adam",4)
.call add("Ihned",5)
.call add("Hruška",6)
.call add("Chléb",7)
_close z
.enable quiet
%ind
obce
obce.x01
nazev.
obce

%
.disable quiet
.call pick("","typed ch")
.; "na" opens the list at the place chosen last.
.call pick("na","again")
.; Esc leaves the last choice as it was.
$exstat=-5
.call pick("","escape")
.; Without an index the records stand in their own order; Ctrl+PgDn goes to the last.
%mnu

obce
{0,0,0,3}
"Obce"
""
psc,nazev
%
;last: '$exstat' at '$strlen' mnu='$mnu'
.; "sv" runs the list backwards: "h" finds the last key with H, which stands before those with CH.
.call pick("sv","backwards")
.; "po" lists only the records that meet the condition on the line after the texts. A "c" that finds nothing asks
.; whether CH was meant, and the answer Yes finds it.
%mnu po
obce.x01
{2,3,0,5}
"Obce"
""
psc>4
nazev,psc
%
;condition: '$exstat' at '$strlen' mnu='$mnu'
.; No record meets the condition: the list is empty, and leaves the last choice as it was.
%mnu po
obce.x01
{2,3,0,5}
"Obce"
""
psc>100
nazev
%
;empty: '$exstat' key '$filerr'
.; A line that is not a place in braces, and a field that the table lacks.
.onerr bad
%mnu

obce
2,3,0,5
"Obce"
""
nazev
%
.bad:
;no place: '$filerr'
.onerr unknown
%mnu

obce
{2,3,0,5}
"Obce"
""
mesto
%
.unknown:
;no field: '$filerr'
.onerr
bye
.; The chosen record's number, its place in the list, its line and the key; $mnu is the procedure's own.
.pick:(options,what)
%mnu
'options'
obce.x01
{2,3,0,5}
"Obce"
"Esc - konec"
nazev,psc
%
.ifdf $mnu ;'what': '$exstat' at '$strlen' mnu='$mnu' key '$filerr'
.ifndf $mnu ;'what': '$exstat' key '$filerr'
.end_call
.add:(n,p)
z.nazev:=n
z.psc=p
_write z 0
.end_call
