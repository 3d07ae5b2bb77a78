.ver 3
.enable substitution
.; A memo field with a width and rows ("30x3") shows the memo's first lines in a box and is edited there in the
.; memo editor; F2 keeps the text, Esc leaves, and the mask goes on to the next field.
_openw r (jmeno(re:8),pozn(tx)) lide
r.jmeno:="Novak"
r.pozn:="first line"
_write r 0
_close r
_openr r lide
_read r 1
s:=""
.cf
.er
.rda 2,2,r.jmeno,8
.rda 4,3,r.pozn,30x3
.rda 8,2,s,10
;jmeno='r.jmeno' s='s' at '$exstat' changed '$eof' left '$nul'
_savebig r.pozn memo.txt
bye
