.; A search by a key compared with a value computed from variables and numbers finds what a look at every record
.; finds, in a table in order and bisected; a value that depends on the record, or calls a function, bounds nothing,
.; and one beyond what the key can hold is no error.
.ver 3
.enable substitution
.enable quiet
.open k.rsd
.data "k"
.data "id dd 7 1"
.data "n dd 3 0"
.data "name re 8"
.data "$"
.close
%cpo
k
%
_openw r k
i=0
.do(i < 300)
i+=1
r.id=i*0.5
r.n=zb(i,5)
r.name:="n'i'"
_write r 0
.end_do
_close r
%tri
k
id.
%
.enable binary_search
_openr r k
k=1
.gosub look
k=7.5
.gosub look
k=7.25
.gosub look
k=149.5
.gosub look
k=150
.gosub look
k=-3
.gosub look
k:="40"
.gosub look
.; The same statements round after round, as a loop runs them, with ends stated and in brackets side by side; in
.; some rounds the ends leave no room between them.
lo=0
.do(lo < 12)
lo+=1.5
hi=lo+1-zb(lo*2,4)*0.5
_search r id >= 'lo' && id <= [hi] && id != 'hi'
a:="'$eof' 'r.name'"
_search r id >= 'lo' && id <= [hi] && id != 'hi' || id < -1000
b:="'$eof' 'r.name'"
_search r id <= [hi] && n >= 2 && id >= 'lo' && id >= [lo]+0.5
c:="'$eof' 'r.name'"
_search r id <= [hi] && n >= 2 && id >= 'lo' && id >= [lo]+0.5 || id < -1000
;'lo'..'hi': 'a' / 'b'; 'c' / '$eof' 'r.name'
.end_do
_close r
bye
.look:
;k='k'
_search r id == [k]+1
;  [k]+1 '$eof' <'r.name'>
_search r id == [k]+1 || id < -1000
;  every '$eof' <'r.name'>
_search r id == [k]*2-1.5
;  [k]*2-1.5 '$eof' <'r.name'>
_search r id == [k]*2-1.5 || id < -1000
;  every '$eof' <'r.name'>
_search r id > 'k'-1 && id < 'k'+0.75
;  'k'-1..'k'+0.75 '$eof' <'r.name'>
_search r id > 'k'-1 && id < 'k'+0.75 || id < -1000
;  every '$eof' <'r.name'>
_search r id >= [k]+0.25 && id <= [k]+1.25 && n == 3
;  [k]+0.25..[k]+1.25 n=3 '$eof' <'r.name'>
_search r id >= [k]+0.25 && id <= [k]+1.25 && n == 3 || id < -1000
;  every '$eof' <'r.name'>
_search r id == n+[k]
;  n+[k] '$eof' <'r.name'>
_search r id == n+[k] || id < -1000
;  every '$eof' <'r.name'>
_search r id == zb([k],7)+1
;  zb([k],7)+1 '$eof' <'r.name'>
_search r id == zb([k],7)+1 || id < -1000
;  every '$eof' <'r.name'>
_search r id == [k]/0
;  [k]/0 '$eof'
_search r id <= [k]-1 && id >= [k]+1
;  empty '$eof'
.return
