.ver 3
.enable substitution
.; A ";" directly behind a character parts two statements; behind a blank it is left to the statement, and the
.; rest of the line runs as nothing, not even behind a further ";".
x=1 ;hello
;x 'x'
y=2;z=3
;y z 'y' 'z'
b=0
a=4 ;a note;b=5
;a b 'a' 'b'
c=6 ;"a;quoted" note
;c 'c'
d=7 ;
e=8 ;a note;echo the shell got this
;e 'e'
;d 'd'
.if(d == 7) ;after a condition
bye
