.; Port number 9 is LPT10; the port test's zero byte goes first, then the job.
.; test: env TUVAK_PORTS=LPT1=none.out;LPT10=lpt.out
.setprn "esc.drv",9
%lst
ce.
a.txt
%
bye
