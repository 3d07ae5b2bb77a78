.; A number with a unit or currency behind it keeps its decimal mark; a value that is no number is refused.
.enable substitution
.enable quiet
%cpo
ceny
%
.disable quiet
%xml
sk.
ceny ceny.xml
cenik
polozka
%
_openr f cenik
.more:
_read +f
.ift $eof .goto ended
;'f.nazev' 'f.cena'
.goto more
.ended:
_close f
.onerr word
%xml
sk.
ceny slovo.xml
slovo
polozka
%
.word:
;word '$filerr'
.onerr address
%xml
sk.
ceny adresa.xml
adresa
polozka
%
.address:
;address '$filerr'
bye
