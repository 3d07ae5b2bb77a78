.ver 3
.enable substitution
.; An ".area(" line gives the grid a part of the window: its corner in pixels from 1, its width and height in cells.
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
.
sklad
.area(17,33,24,4)
%
bye
