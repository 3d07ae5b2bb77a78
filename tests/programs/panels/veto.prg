.ver 3
.enable substitution
.; A panel without controls runs its own text and waits for Esc. Its text can refuse the first Esc.
pokusy=0
.bpl
0,112
P1 8,16,64,320,"Prázdný"
.call hlidat()
.epl
;pokusy='pokusy' filerr='$filerr' stav='$stav' exstat='$exstat'
bye
.hlidat:()
.if($stav == 1) .return
pokusy+=1
.if(pokusy == 1) $exstat=1
.return
.end_call
