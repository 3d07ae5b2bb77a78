.ver 3
.enable substitution
.; Lists of the records of an open table: choosing a line makes its record the table's current one, and a list
.; marked "+" takes a typed value into the field.
%cpo
zbozi
%
_openw r zbozi
r.nazev:="Hruška"
r.cena=12
_write r 0
r.nazev:="Jablko"
r.cena=8
_write r 0
r.nazev:="Švestka"
r.cena=20
_write r 0
_close r
_openr r zbozi
_read r 1
klic1=-1
klic2=-1
.bpl
0,112
P2 8,16,160,480,"Zboží"

Mr 0,16 r.nazev Zboží:||nazev,cena
.if($stav == 3) klic1=$filerr
Wr 32,16,3,240 r.nazev Seznam|nazev
.if($stav == 3) klic2=$filerr
Mr 112,16 r.cena+ Cena:||cena

.epl
;nazev='r.nazev' cena='r.cena' filerr='$filerr' drop-down='klic1' list='klic2'
