.ver 3
.enable substitution
.; Each wait takes one event; the keys press and release the left button twice.
.; -89 + 90 is 1: presses and releases become the keys 423 and 424.
.mousevh(-89,0)
.wait
;press '$strlen'
.; 95 and 105 are above 90 and change nothing.
.mousevh(5,5)
.wait
;release '$strlen'
.; -90 + 90 is 0, where the release of the button is Enter.
.mousevh(-90)
.wait
;press '$strlen'
.wait
;release '$strlen'
bye
