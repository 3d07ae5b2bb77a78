.ver 3
.enable substitution
.; Option na: the grid starts on the record that slot q10 names, here left there by a report, and a grid without the
.; option starts on the first row and clears the slot, so that the next grid with na starts there too.
@fill
%tbn
zak
hs:2,da.
Nadpis


1
0
!
.co(q10=3)

.pr(cislo;)
%
grd na.ZAK
grd !ZAK
grd na.ZAK
bye
