.; Parts of a text that a print format cuts keep a character that the code page lacks whole, and a file of single
.; bytes gets a look-alike for it.
_openw r (nazev(re:32)) t
r.nazev:="Úhelník 90°"
_write r 0
_close r
%tbn
t
hs:2,da,so. plain.txt
Nadpis


1
0
!
.co(qa=qa+1)

.pr(nazev::32::12;xt:r |;nazev::32::11;xt:r |;nazev::32::10;xt:r |;nazev::32:8;xt:r |;nazev::32:8:2;xt:r |;nazev: :3;xt:r |;)
%
%tbn
t
hs:2,da,so,q5:18. utf.txt
Nadpis


1
0
!
.co(qa=qa+1)

.pr(nazev::32::12;xt:r |;nazev::32:8:3;xt:r |;)
%
bye
