_reset
.onerr handler
end -1
.do(true)
.end_do
.handler:
;wrong
