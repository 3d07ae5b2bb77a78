.ver 3
.; test: exit 1
.; A picture slot needs a variable that holds its number; without one the panel ends with an error.
.bpl
0,112
P2 8,16,120,320,"Obrázek"

Od 0,16,32,32 nic

.epl
;not reached
