.; A character that the code page lacks is one letter in a sort key, behind the letters of the page, and its
.; bytes never end a word.
.enable substitution
_openw r (jmeno(re:8)) znaky
r.jmeno:="x†"
_write r 0
r.jmeno:="xz"
_write r 0
r.jmeno:="x"
_write r 0
r.jmeno:="xa b"
_write r 0
r.jmeno:="xα"
_write r 0
r.jmeno:="xá"
_write r 0
_close r
.enable quiet
%tri
znaky
jmeno.
%
.disable quiet
_openr r znaky
.dalsi:
_read +r
.ift $eof .goto konec
;'r.jmeno'
.goto dalsi
.konec:
_close r
bye
