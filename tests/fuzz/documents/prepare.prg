.es
trhlp topics.hlp
%cpo
obce
%
_openw z obce
i=0
.do(i < 6)
i+=1
z.nazev:="obec 'i'"
z.psc=i
_write z 0
.end_do
_close z
%ind
obce
obce.x01
nazev.
obce

%
bye
