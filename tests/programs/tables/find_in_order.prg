.; The next record by a key in a table sorted by it: found by bisection where the stretch of the key lies ahead, by
.; reading on within it and behind it, among the records added since the sort, and once the order is lost.
.ver 3
.enable substitution
_openw r (id(dd:6),name(re:8),amount(dd:7:2)) people
i=0
.do(i < 60)
i+=1
r.id=zb(i*7,60)+1
r.name:="N'i'"
r.amount=i
_write r 0
.end_do
_close r
.enable quiet
%tri
people
id.
%
_openrw r people
k=0
.do(k < 5)
k+=1
j=k*11
_rewind r
_find r id == 'j'
;find 'j' '$eof' '$strlen' 'r.id' 'r.name'
r.amount+=0.01
_write r $strlen
.end_do
_find r id == 22
;behind '$eof' '$strlen' 'r.id'
_rewind r
_find r id == 33
;rewritten '$eof' '$strlen' 'r.id' 'r.amount'
_find r id >= 58
;range '$eof' '$strlen' 'r.id'
_find r id >= 58
;range '$eof' '$strlen' 'r.id'
_find r id >= 58
;range '$eof' '$strlen' 'r.id'
_find r id >= 58
;range '$eof' '$strlen' 'r.id'
_find r id == 40 && name == "N10"
;both '$eof' '$strlen' 'r.id'
.; Added behind the sorted records, and found there after those of the sorted part.
r.id=5
r.name:="added"
_write r 0
_rewind r
_find r id == 5
;added '$eof' '$strlen' 'r.name'
_find r id == 5
;added '$eof' '$strlen' 'r.name'
_find r id == 5
;added '$eof' '$strlen'
_read r 10
_find r id == 5
;from 10 '$eof' '$strlen' 'r.name'
.; A key rewritten out of order: the records are read in turn.
_read r 2
r.id=50
_write r 2
_rewind r
_find r id == 50
;lost '$eof' '$strlen' 'r.name'
_find r id == 50
;lost '$eof' '$strlen' 'r.name'
_find -r id == 3
;back '$eof' '$strlen' 'r.name'
_close r
bye
