.ver 3
.enable substitution
.; With a placement stored by .setdir, a picker asked for at row 0 opens its menu there: at row 4, column 10, three
.; rows high, in one column twelve cells wide. One asked for at a row of its own keeps to it.
.setdir "",4,10,3,1012
.getfile 0,0,f,"*.txt"
;stored: ['f']
.getfile 2,2,f,"*.txt"
;own place: ['f']
.; Options alone store no placement.
.setdir "ct"
.getfile 0,0,f,"*.txt"
;none stored: ['f']
bye
