.; sum adds a field over the records that meet a condition; functions also run inside the condition.
.enable substitution
.enable quiet
%cpo
goods
%
.disable quiet
_openw r goods
r.title:="Pear"
r.amount=30000000.25
_write r 0
r.title:="Plum"
r.amount=-1.50
_write r 0
r.title:="Apple"
r.amount=4.00
_write r 0
_close r
n=sum("goods","amount","")
;'n' '$strlen' '$poc1' '$poc2'
n=sum("goods","amount","t0(title,\"l\") > 0")
;'n' '$strlen' '$poc1' '$poc2'
n=sum("goods","amount","abs(amount) < 1.00")
;'n' '$strlen'
bye
