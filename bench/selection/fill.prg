.; Writes 100,000 records in no particular order and indexes them by name.
.ver 3
.enable substitution
.onerr fail
.enable quiet
%cpo
towns
%
_openw r towns
i=0
k=0
.do(i < 100000)
i+=1
k+=7919
.if(k >= 100003) k-=100003
code=k+100000
r.name:="N'code'"
r.code=k
_write r 0
.end_do
_close r
%ind
towns
towns.x01
name.
towns

%
bye
.fail:
;failed '$filerr'
bye
