.ver 3
.enable substitution
.; Three fields on three rows: Enter walks down, Up and Down move between the rows, Enter on the last leaves.
.; Leaving goes on behind the last field, where .er lets the program pass.
a:="Praha"
b=5
c:="x"
pass=0
.cf
.rda 5,10,a,10
.rda 6,10,b,5
.rda 7,10,c,8
.edit:
.er
pass+=1
;'pass': left at '$exstat' nul '$nul' eof '$eof' key '$strlen' length '$filerr' a='a' b='b' c='c'
.if(pass == 1) .goto saved
.if(pass == 2) .goto loaded
.if(pass == 3) .goto escaped
.end
.saved:
.sa mask.sav
.; A mask saved and loaded again edits the same fields; .at chooses where editing resumes.
.cf
.lo mask.sav
.at 2
.goto edit
.loaded:
.; A damaged file is error 44 and leaves the mask as it was.
.onerr damaged
.lo short.sav
.damaged:
;error '$filerr', still at field '$exstat'
.; Esc keeps the value; any key that is no move leaves the mask. .lr repeats what the last input told.
.bf
.at 1
.goto edit
.escaped:
.lr
;again: key '$strlen' field '$exstat'
