.; The printer items of the window's menu: the parameters of an escape printer and of no printer at all.
.setprn "esc.drv",2
.wait
.onerr none
.setprn "missing.drv"
.none:
.wait
bye
