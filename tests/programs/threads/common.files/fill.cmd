.; Makes the table p0 and fills it with 5000 records in no order.
%cpo
'p0'
%
_openw r 'p0'
i=0
.do(i < 5000)
i++
n=i*2377
r.n=n-n/5003*5003
r.word:="w'i'"
_write r 0
.end_do
_close r
