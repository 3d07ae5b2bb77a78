.; Functions that look at more of a field than its value.
.es
off
%cpo
goods
%
_openw r goods
r.state=2
own:=slib(r.state);other:=slib(r.state,1);none:=slib(r.state,3)+slib(r.total,1)
;'own'|'other'|'none'|
x:="x"
r.note@="'x%x5000'"
r.total=50000000.25
_write r 0
_close r
%ari
.
goods
price[1]=se(2,3,9)
title:=slib(state)
%
_openr r goods
_read r 1
n=strl(r.note)
;'n' 'r.price[2]' 'r.price[3]' 'r.price[5]' 'r.title%l4'
n=sum("goods","total","")
;'$poc1' '$poc2'
bye
