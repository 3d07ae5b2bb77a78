.ver 3
.enable substitution
.more:
.nextn f *.txt
.ift $eof .goto done
;'f' '$stav'
.goto more
.done:
.first f *.txt
f:=f[1:5]
;'f'
bye
