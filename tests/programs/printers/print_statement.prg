.; "#print" prints the screen as the print-screen key does: on an escape printer, its text line by line.
.; test: env TUVAK_PORTS=LPT1=lpt.out
.setprn "esc.drv"
.es
;Faktura 17
#print 2
bye
