%cpo
obce
%
_openw z obce
i=0
.do(i < 6)
i+=1
z.nazev:="Obec'i'"
z.psc=i*10
_write z 0
.end_do
_close z
a:="Praha"
b=5
.cf
.rda 5,10,a,10
.rda 6,10,b,5
.sa plain.sav
_openr r obce
.win(1,1,8,30)
.cf r,2
.rda 1,1,r.nazev,12
.rda 2,3,r.psc,5
.con +
.con +
.sa browse.sav
bye
