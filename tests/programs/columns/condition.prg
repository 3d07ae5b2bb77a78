.ver 3
.enable substitution
.; With "po" the column grid shows only the records that meet its condition, and a corrected record that no longer
.; meets it is not written: the cursor stays on it until Esc gives the correction up. With "vs" typing only beeps.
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
po.
sklad
cena > 5
%
%ded
vs.
sklad
%
_openr r sklad
_read r 3
;3: 'r.kod' 'r.cena'
_read r 4
;4: 'r.kod' 'r.cena'
_close r
bye
