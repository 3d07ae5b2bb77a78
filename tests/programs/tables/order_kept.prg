.; A table that a sort left in order stays so while its records are written again with their keys as they were, and
.; a key that moves sorts it anew.
.ver 3
.enable substitution
.enable quiet
.open k.rsd
.data "k"
.data "id dd 7 0"
.data "name re 8"
.data "$"
.close
%cpo
k
%
_openw r k
i=0
.do(i < 50)
i+=1
r.id=i
r.name:="n'i'"
_write r 0
.end_do
_close r
%tri
k
id.
%
.enable binary_search
_openrw r k
_search r id == 10
r.name:="ten"
_write r 10
_search r id == 20
r.name:="twenty"
_write r 20
_close r
%tri
k
id.
%
_openrw r k
_read r 10
;'r.id' <'r.name'>
_search r id == 20
;'$strlen' <'r.name'>
_read r 2
r.id=99
_write r 2
_close r
%tri
k
id.
%
_openr r k
_read r 2
;'r.id' <'r.name'>
_read r 50
;'r.id' <'r.name'>
_close r
bye
