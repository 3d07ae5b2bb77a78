.ver 3
.enable substitution
.; With "sv:1" each field stands behind a label with its name, as many to a line as fit; moving down past the
.; last record shown scrolls by a whole record.
.enable quiet
%cpo
sklad
%
.disable quiet
_openw r sklad
i=0
.do(i < 6)
i+=1
r.kod:="K'i'"
r.nazev:="Zboží 'i'"
r.cena=i*2
_write r 0
.end_do
_close r
.win1(3,5,8,44,0,"Sklad")
%ded
sv:1.
sklad
%
bye
