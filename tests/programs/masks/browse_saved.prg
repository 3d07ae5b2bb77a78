.ver 3
.enable substitution
.; A mask tied to a table gives its browse up to the file that .sa writes, and .lo in the same run takes it back: the
.; rows and the current one are as they were. A file whose browse was taken back already is error 44.
.enable quiet
%cpo
obce
%
.disable quiet
_openw z obce
i=0
.do(i < 6)
i+=1
z.nazev:="Obec'i'"
z.psc=i*10
_write z 0
.end_do
_close z
_openr r obce
.win(1,1,8,30)
.cf r,2
.rda 1,1,r.nazev,12
.rda 2,3,r.psc,5
.con +
.con +
;before: 'r.nazev'
.sa maska.sav
.onerr nobrowse
.con +
.nobrowse:
;after .sa: '$filerr'
.lo maska.sav
.con +
;loaded: 'r.nazev'
.onerr again
.lo maska.sav
.again:
;loaded twice: '$filerr'
.onerr
bye
