.; .prnfnt on an escape printer sends the port test, the reset and the page start before any text; the job ends with
.; the program. .page does nothing there.
.; test: env TUVAK_PORTS=LPT1=none.out;LPT10=lpt.out
.setprn "esc.drv",9
.prnfnt
.page
bye
