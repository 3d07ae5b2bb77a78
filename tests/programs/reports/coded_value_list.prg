.; A character that the code page lacks is whole in the texts of a value list, though a byte of its code is a ",".
@fill
%tbn
zak
hs:2,da.
Nadpis


1
0
!
.co(qa=qa+1)

.pr(qa 2;xn 6 1 aⰬb,2 dvě,3 tři;)
%
bye
