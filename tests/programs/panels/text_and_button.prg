.ver 3
.enable substitution
.; A text field and a button: the text typed and Tab lead to the button, Enter presses it.
.bpl
0,112
P2 40,80,160,400,"Zákazník"

Re 10,16 jmeno Jméno:|__________

Bu 60,100,30,120 ok Hotovo

.epl
;jmeno='jmeno' ok='ok' filerr='$filerr' stav='$stav' exstat='$exstat'
.bpl
0,112
P2 40,80,160,400,"Zákazník"

Re 10,16 jmeno Jméno:|__________

Bu 60,100,30,120 ok Hotovo

.epl
;jmeno='jmeno' ok='ok' filerr='$filerr'
