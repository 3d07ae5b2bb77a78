.ver 3
.enable substitution
.; The letters "k" and "u" behind a field's width drop the blanks of what was typed, with or without a blank between,
.; in a single input and in a mask field alike; a field without them keeps the blanks.
a:=""
b:=""
c:=""
d:=""
e:=""
.rd 1,1,a,8k
.rd 2,1,b,6 k
.rd 3,1,c,8u
.rd 4,1,d,0k
.cf
.rda 5,1,e,8 k
.rda 6,1,f,8
.er
;a='a' b='b' c='c' d='d' e='e' f='f'
