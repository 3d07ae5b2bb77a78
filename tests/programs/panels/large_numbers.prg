.ver 3
.; Numbers far beyond any screen, and sizes that are negative, draw what fits and let the panel run.
.bpl 99999999,99999999,99999,1 77777777
0,112
P2 -5,-5,99999999,-400,""

Bu

Rb 0,0 v

Re 0,0 x

Nu 2147483647,2147483647 z Číslo:|__.__

Rm 0,0,-5,-5 ,99

Wn 0,0,-1,-1 o

Xx 1,1 nic

.epl
;done
