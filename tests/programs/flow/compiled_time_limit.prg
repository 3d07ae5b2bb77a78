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
bye
.timeout:()
;asked
rounds=1
$exstat=1
.end_call
