.; Makes the table zak with three records.
.enable substitution
.enable quiet
%cpo
zak
%
.disable quiet
_openw z zak
z.cis=1
z.jmeno:="Novak"
z.castka=150.50
z.dat=5.3.2024
z.stav=2
z.pole[2]=42
z.text:="poznamka"
_write z 0
_null z
z.cis=2
z.jmeno:="Hora"
z.castka=20
_write z 0
z.cis=3
z.jmeno:="Cibule"
z.castka=300
_write z 0
_close z
