.; Makes the table that the forms show: three goods.
.enable quiet
%cpo
zbozi
%
.disable quiet
_openw r zbozi
r.kod:="A1"
r.nazev:="Jablka"
r.cena=12.50
_write r 0
r.kod:="B2"
r.nazev:="Hrušky"
r.cena=20.00
_write r 0
r.kod:="C3"
r.nazev:="Švestky"
r.cena=31.00
_write r 0
_close r
