.; A time limit stops a loop that runs from its compiled body.
exit timeout
end -1
.bglobal
rounds=0
.eglobal
n=0
.do(rounds == 0)
n+=1
.end_do
;kept running
.; And one whose body holds a statement, which the rounds run themselves.
.ver 3
.enable substitution
_openw r (id(dd:7:0),amount(dd:5:2)) pairs
r.id=1
_write r 0
_close r
_openr r pairs
end -1
rounds=0
.do(rounds == 0)
n+=1
_read r 1
.end_do
;kept reading 'r.id'
bye
.timeout:()
;asked
rounds=1
$exstat=1
.end_call
