.ver 3
.; test: source-only
.; The text ends inside the declaration: the program ends there, and nothing is shown.
;before
.bpl
0,112
P2 8,16,64,320,"Nedokončený"

Re 0,16 jmeno Jméno:|_____
