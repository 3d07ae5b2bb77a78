.; A number read inside quotes keeps the line's parsed form only while it stays a number.
.ver 3
.enable substitution
k=0
w=1
.do(k < 5)
k+=1
.if(k == 2) w:="a<b"
.if(k == 3) w:="c"+char(34)+"d"
.if(k == 4) w=4
.if(k == 5) w:="x'k'y"
tx:="w='w'"
;round 'k': 'tx' 'w'
.end_do
.; A local of the same name in a subroutine.
w=7
.do(k < 7)
k+=1
r=inner(k)
;outer 'w' inner 'r'
.end_do
bye
.inner:(w)
tx:="in 'w'"
.return(strl(tx))
.end_call
