.ver 3
.enable substitution
.; In the file manager Enter on a file of trees shows a menu of them, each with the fields of its keys.
.enable quiet
%cpo
zak
%
_openw r zak
r.jmeno:="Adam"
r.mesto:="Brno"
_write r 0
_close r
%ind
zak
zak.x01
jmeno.
zak
zak.x03
mesto-,jmeno.
%
.disable quiet
mm
bye
