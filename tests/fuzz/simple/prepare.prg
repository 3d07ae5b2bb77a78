%cpo
plain
%
.oldrda
_openw p plain old.rda
_openw t {code(re:6),(1),title(re:20),(2)} lines.txt
i=0
.do(i < 4)
i+=1
p.code=i
p.title:="item 'i'"
p.since=5.3.2024
_write p 0
t.code:="'i'"
t.title:="line 'i'"
_write t 0
.end_do
_close p
_close t
.newrda
bye
