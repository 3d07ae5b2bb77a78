.ver 3
.enable substitution
.; F4 asks "Co?" for a condition on the records shown. An answer that ends in ";" shows all of them again, one that
.; ends in ":" takes the condition typed before once more, and Esc keeps what is in force.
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
.win1(3,5,10,44,0,"Sklad")
%ded
.
sklad
%
;last condition: '$vstpod'
bye
