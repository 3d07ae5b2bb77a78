.; LPT1 is a pipe that nobody reads: the port test gives up after five seconds and the program goes on.
.; test: env TUVAK_PORTS=LPT1=lpt.fifo
.enable substitution
.setprn "esc.drv"
.onerr failed
%lst
ce.
a.txt
%
;printed
bye
.failed:
;not printed, error '$filerr'
.open ended.txt
.close
bye
