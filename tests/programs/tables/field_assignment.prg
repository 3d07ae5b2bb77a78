.; Every form that names a field when it is read also names it as a target: a path through the groups, and an item
.; whose name holds national letters. A name that no program could write is refused when the table is defined.
.enable substitution
.enable quiet
%cpo
fak
%
.disable quiet
_openw f fak
f.cislo=7
f.radek\zbozi[1]:="pero"
f.radek\cena[1]=2.5
f.radek\zbozi[2]:="guma", f.radek\cena[2]=4
f.radek\cena[2]+=0.5
_write f 0
_close f
_openr f fak
_read f 1
;'f.zbozi[1]' 'f.cena[1]' 'f.radek\zbozi[2]' 'f.radek\cena[2]'
_close f
_openw m (město(re:10),čtvrť(re:8),počet(dd:4:0)) mesta
m.město:="Brno", m.čtvrť:="Líšeň"
m.počet=3
m.počet+=2
_write m 0
_close m
_openr m mesta
_read m 1
;'m.město' 'm.čtvrť' 'm.počet' 'm#a'
_close m
.onerr bad1
_openw x (2patro(re:4)) spatne
.bad1:
;'$filerr'
.onerr bad2
_openw x (a(re:4),cena#2(dd:4:0)) spatne
.bad2:
;'$filerr'
bye
