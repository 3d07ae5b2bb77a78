.ver 3
.enable substitution
.; Where choice lists are configured, a list of items shows "&" as the mark of a hot letter and leaves it out of
.; the chosen text; a list of records that stays open is drawn as the choice list draws its rows, and Tab takes
.; its current line. Without the configuration the same panel behaves as it did.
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
.bpl
0,112
P2 8,16,160,480,"Zboží"

Mn 0,16 barva Barva:|če&rvená|&zelená

Mr 32,16 r.nazev Zboží:||nazev

Wr 64,16,3,240 r.cena Ceny|cena

.epl
;menu list: barva='barva' nazev='r.nazev' cena='r.cena' key='$filerr'
.init lists.i5w
.enable substitution
barva:="x"
_read r 1
.bpl
0,112
P2 8,16,160,480,"Zboží"

Mn 0,16 barva Barva:|če&rvená|&zelená

Mr 32,16 r.nazev Zboží:||nazev

Wr 64,16,3,240 r.cena Ceny|cena

.epl
;choice list: barva='barva' nazev='r.nazev' cena='r.cena' key='$filerr'
bye
