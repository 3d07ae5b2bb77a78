.ver 3
.enable substitution
.; The panel's own text names the control that gets the focus first; a control's text keeps the focus once when it
.; is left, and the next one sees in $poc1 how far the focus moved.
pokus=0
krok=0
.bpl
0,112
P2 8,16,120,320,"Fokus"
.if($stav == 1) $exstat=2
Re 0,16 a Prvni:|_____

Re 16,16 b Druhe:|_____
.if($stav == 2) .call odchod()
Re 32,16 c Treti:|_____
.if($stav == 1) krok=$poc1
.epl
;a='a' b='b' c='c' pokus='pokus' krok='krok'
bye
.odchod:()
pokus+=1
.if(pokus == 1) $exstat=0
.return
.end_call
