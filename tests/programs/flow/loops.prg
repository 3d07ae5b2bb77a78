.es
i=0;s=0
.do(i<100000)
i++
s+=i
.end_do
;'s'
i=0
.do (i < 3)
  .inc i
  j=0
  .do(true)
    j++
    .if(j == 2) .continue
    .if(j == 4)
    .begin
      .break
    .end
    .if(i == 3) .break 2
    ;'i' 'j'
  .end_do
.end_do
.do(i < 0)
  .do (true)
  .end_do
  ;wrong
.end_do
.; The condition is substituted anew in each round.
n=0;.do('n' < 2)
n++
.end_do
.rep(n < 5) n++
;n='n'
.; Jumping out of a loop uses up no nesting level.
k=0
.again:
k++
.do(true)
.if(k < 80) .goto again
.break
.end_do
;k='k'
.; Nothing behind the end of a loop on its line runs, and an error in the condition, when it is tested again, is on
.; the line of the head.
m=0
.onerr bad
.do(m < 3)
m++
.if(m == 2) m:="x"
.end_do; ;behind
;not reached
.bad:
;error '$filerr' on line '$poc1', m='m'
bye
