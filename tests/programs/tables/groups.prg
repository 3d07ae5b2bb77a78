.; An index behind a member of a repeated group counts the occurrences of the group.
.enable substitution
.enable quiet
%cpo
fak
%
.disable quiet
_openw f fak
f.cislo=7
f.zbozi[2]:="guma"
f.radek.cena[2]=4.5
f.zbozi[1]:="pero"
_write f 0
_close f
_openr f fak
_read f 1
;'f.zbozi' 'f.zbozi[2]' 'f.cena[1]' 'f.cena[2]'
;'f.radek\cena[2]' 'f.cislo'\radek
_list f
_close f
bye
