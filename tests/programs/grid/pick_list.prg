.ver 3
.enable substitution
.; F1 on a column of a code list offers its values: the chosen one goes into the cell and is written when the grid
.; moves off the record; after Esc the cell keeps its value.
.enable quiet
%cpo
sklad
%
.disable quiet
_openw r sklad
r.nazev:="Hrušky"
r.stav=1
_write r 0
r.nazev:="Jablka"
r.stav=1
_write r 0
_close r
grd ne:1.sklad
_openr r sklad
.dalsi:
_read +r
.ift $eof .goto konec
;'r.nazev' 'r.stav'
.goto dalsi
.konec:
_close r
bye
