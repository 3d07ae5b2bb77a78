.; damaged: old.rda lines.txt
.onerr failed
_openrw p plain old.rda
_read p 2
x=p.code+p.price
_list p
p.title:="changed"
_write p 2
_write p 0
_close p
_openrw t {code(re:6),(1),title(re:20),(2)} lines.txt
_read t 3
s:=t.code+t.title
_list t
t.title:="changed"
_write t 1
_write t 0
_close t
;all read
.failed:
bye
