.; A program that searches a table in order and writes records again finds what it wrote, also where the record is one
.; that every bisection meets.
.ver 3
.enable substitution
.enable quiet
.open e.rsd
.data "e"
.data "id dd 7 0"
.data "name re 8"
.data "$"
.close
%cpo
e
%
_openw r e
i=0
.do(i < 3000)
i+=1
r.id=i
r.name:="n'i'"
_write r 0
.end_do
_close r
%tri
e
id.
%
.enable binary_search
_openrw r e
i=0
.do(i < 3000)
i+=1
_search r id == 'i'
n=$strlen
r.name:="e'i'"
_write r n
.end_do
i=0
bad=0
.do(i < 3000)
i+=1
_search r id == 'i'
.if(r.name != "e'i'") bad+=1
.end_do
;bad 'bad'
.; The record in the middle, which every bisection meets first, takes the next key: a search for that key ends there.
_search r id == 1500
r.id=1501
_write r 1500
_search r id == 1501
;'$strlen' <'r.name'>
_search r id == 1500
;'$eof'
_close r
_openr r e
_search r id == 1501
;'$strlen' <'r.name'>
bye
