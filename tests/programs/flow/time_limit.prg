.onerr handler
exit timeout
end -1
.bglobal
rounds=0
.eglobal
.do(rounds == 0)
.end_do
;kept running
@endless
.handler:
;wrong
.timeout:()
;asked
rounds=1
$exstat=1
.end_call
