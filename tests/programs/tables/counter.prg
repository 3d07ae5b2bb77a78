.; The item that shows a record's running number keeps it through a sort, which checks the sum of all check words.
.enable substitution
_openw r (~id(cv),jmeno(re:3)) t
r.jmeno:="b"
_write r 0
r.jmeno:="a"
_write r 0
_close r
.enable quiet
%tri
t
jmeno.
%
_openrw r t
_write r 0
;'r.id'
_read r 1
;'r.id' 'r.jmeno'
bye
