.ver 3
.enable substitution
.; A ";" directly behind a character parts two statements; behind a blank it is left to the statement.
x=1 ;hello
;x 'x'
y=2;z=3
;y z 'y' 'z'
a=4 ;a note;b=5
;a b 'a' 'b'
c=6 ;"a;quoted" note
;c 'c'
d=7 ;
;d 'd'
.if(d == 7) ;after a condition
bye
