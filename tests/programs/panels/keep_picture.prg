.ver 3
.; After "!" the panel's picture stays on the screen when the panel has ended.
.bpl !
0,112
P2 8,16,64,320,"Zůstane"

Tt 0,16 Obraz zůstane na obrazovce

.epl
.wait
