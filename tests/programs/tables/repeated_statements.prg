.; One line of a table statement run again and again, while the variable it names, its number and the table change.
.enable substitution
@napln
_openr t{1} zak
_openr t{2} zak
k=0
.do(k < 3)
k+=1
m=1
.if(k == 2) m=2
_read t{m} k
;'m' 't001.cis' 't002.cis' '$strlen'
.end_do
_close t001
_close t002
.; Nothing behind the name, a comma, a comment, a zero, and an expression that calls a function.
_openr r zak
k=0
.do(k < 2)
k+=1
_read r
;next 'r.cis' '$strlen'
_read r;;same line 'r.cis' '$strlen'
.end_do
_close r
_openrw r zak
k=0
.do(k < 2)
k+=1
_read r, k+1 ! the next but one
;third 'r.cis'
r.castka=k
_write r 0
;appended '$strlen'
_read r later(k)
;by a function 'r.cis' 'r.castka'
.end_do
.; A table closed and opened again between two runs of the line, and a fraction on the second.
f=1.5
.do(f < 3)
.onerr fraction
_read r f
;read 'r.cis'
.fraction:
.onerr
;'$filerr'
_close r
_openr r zak
f+=0.5
.end_do
.; The switches, and the kind of a variable that the number reads, changed between two runs.
k=0
.do(k < 4)
k+=1
.if(k == 2) .enable precedence
.if(k == 3) .disable precedence
.if(k == 4) n:="text"
.if(k < 4) n=k
.onerr kind
_read r n
;'k' 'r.cis'
.kind:
.onerr
.end_do
;'$filerr'
.; A function in the number that closes the table.
.onerr closed
_read r close()
.closed:
;closed '$filerr'
bye
.later:(n)
res=n+2
.return(res)
.end_call
.close:()
_close r
.return(1)
.end_call
