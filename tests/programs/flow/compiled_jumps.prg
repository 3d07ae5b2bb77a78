.; Loops made of a label and a jump back to it, which run from compiled steps: the jump under a condition or alone,
.; a way out forward, a block, statements joined by ";", a text, a statement that runs as it stands, a jump inside a
.; procedure and one inside a loop.
.ver 3
.enable substitution
i=0
a=0
b=0
t:=""
.top:
i+=1
.if(i > 3)
.begin
  a=a+i
.else
  b+=1
.end
.if(i == 7) {b=b*10} .else {b+=1}
c=i*2;d=c+1
.if(i < 5) t:=t+"x"
.if(i == 9) "nine 'i' 'a' 'b'"
.if(i < 12) .goto top
;'i' 'a' 'b' 'c' 'd' <'t'>
.; A while loop: the test at the head jumps out, the jump back at the end has no condition.
n=0
big=1
.again:
.if(n >= 30) .goto done
n+=1
big=big*10
.if(big > 100000000*1000000000) big=7
.goto again
.done:
;'n' 'big'
.; Inside a procedure and inside a loop.
s=0
.call sum(40,s)
;'s'
k=0
m=0
.do(k < 3)
  k+=1
  j=0
.inner:
  j+=1
  m+=j
  .if(j < k*100) .goto inner
.end_do
;'k' 'm'
bye
.sum:(limit,total)
q=0
.more: q+=1
total=total+q
.if(q < limit) .goto more
.end_call
