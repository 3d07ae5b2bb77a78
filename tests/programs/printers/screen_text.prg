.; The screen printed on an escape printer: its lines as text, after the reset and the page start.
.; test: env TUVAK_PORTS=LPT1=none.out;LPT10=lpt.out
.setprn "esc.drv",9
.es
;Faktura 17
;  celkem
.wait
bye
