.; The date form of a field shows the date that it holds, whatever kind of date item it is.
.enable substitution
_openw r (a(sd),b(dt),c(nd)) dates
r.a=31.12.2023
r.b=31.12.2023
r.c=31.12.2023
;'r.a%d10' 'r.b%d10' 'r.c%d10'
;'r.a%d8' 'r.b%d8' 'r.c%d8'
_write r 0
_close r
_openr r dates
_read r 1
x=r.b
;'r.a%d10' 'r.b%d10' 'x%d10'
bye
