.ver 3
.enable substitution
.; With "m1" the grid begins on an empty row, not on the first record; F4 with ";" then shows them all.
.enable quiet
%cpo
sklad
%
.disable quiet
_openw r sklad
i=0
.do(i < 3)
i+=1
r.kod:="K'i'"
r.nazev:="Zboží 'i'"
r.cena=i
_write r 0
.end_do
_close r
.win1(3,5,8,44,0,"Sklad")
%ded
m1.
sklad
%
bye
