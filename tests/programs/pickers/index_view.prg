.ver 3
.enable substitution
.; Enter on a multi-index file in the file manager lists its indexes with their keys in "Vyber subindex"; the one
.; chosen is shown by the information utility in "Prohlizeni indexu", which reads the index's name from the
.; station's parameter file and the condition from the user. The check shows that file, without its directory.
.enable quiet
%cpo
obce
%
_openw z obce
z.nazev:="Praha"
z.psc=100
_write z 0
z.nazev:="Brno"
z.psc=600
_write z 0
_close z
%ind
obce
obce.x01
nazev.
obce
obce.x02
psc-,nazev.
obce

%
.disable quiet
mm obce.x__
bye
