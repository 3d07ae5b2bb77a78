.ver 3
.enable substitution
.; The column grid shows the item names over one line to a record. Moving right past the window turns to the next
.; page of fields, moving down past its last line scrolls the records, and a corrected field is written as the
.; cursor leaves its record.
.enable quiet
%cpo
sklad
%
.disable quiet
_openw r sklad
i=0
.do(i < 12)
i+=1
r.kod:="K'i'"
r.nazev:="Zboží číslo 'i'"
r.cena=i*1.5
r.misto:="Regál 'i'"
_write r 0
.end_do
_close r
.win1(3,5,8,44,0,"Sklad")
%ded
.
sklad
%
_openr r sklad
_read r 9
;9: 'r.kod' 'r.nazev' 'r.cena'
_read r 10
;10: 'r.kod' 'r.cena'
_close r
bye
