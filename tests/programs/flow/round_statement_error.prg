.; test: exit 1
.; An error of a statement that a compiled loop body runs in a later round names the statement's line.
.ver 3
.enable substitution
_openw r (id(dd:7:0),amount(dd:5:2)) pairs
i=0
.do(i < 5)
i+=1
r.id=i
_write r 0
.end_do
_close r
_openr r pairs
i=0
.do(i < 10)
.if(i == 3) _close r
i+=1
_read r i
.end_do
;not reached
bye
