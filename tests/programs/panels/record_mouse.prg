.ver 3
.enable substitution
.; A line of a list of records chosen with the mouse is a change with $stav 2, and the list ends with the key 999;
.; the focus stays, and leaving the control later runs its text with 2 again.
%cpo
zbozi
nazev re 12
cena dd 7 2
$
%
_openw r zbozi
r.nazev:="Hruška"
r.cena=12
_write r 0
r.nazev:="Jablko"
r.cena=8
_write r 0
_close r
_openr r zbozi
_read r 1
kliky:=""
.bpl
0,112
P2 8,16,160,480,"Zboží"

Mr 0,16 r.nazev Zboží:||nazev
kliky:=kliky+" Mr '$stav' '$filerr'"
Wr 64,16,3,240 r.cena Ceny|cena
kliky:=kliky+" Wr '$stav' '$filerr'"

.epl
;nazev='r.nazev' cena='r.cena' changes:'kliky'
bye
