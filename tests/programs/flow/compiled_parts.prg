.; Parts of texts cut by computed places, a literal added in front of a product, and a literal taken off by "-=",
.; in loops that run from compiled steps; the places of the literal in front stay those of the line. A place that
.; cannot be computed ends the loop with the error of its line.
.ver 3
.enable substitution
z:=""
k=0
left=40
a=0
b=0
sum=0
fine=0
code:=""
word:=""
self:="ABCDEFGH"
.do(left > 0)
  left-=1
  k+=1
  code:=cu("ABCDEFGHIJ",zb(k,10)+1,1)
  .if(code == "C") a+=1
  word:=cu("Žluťoučký kůň",k-2,zb(k,4))
  .if(strl(word) == 3) b+=1
  self:=cu(self,2,7)+"X"
  sum=1.05+0.25*k
  fine=0.001+0.5*k
  left-=0.5
  left-=-0.5
.end_do
;'k' 'left' 'a' 'b' <'code'> <'word'> <'self'> 'sum' 'fine'
.onerr failed
k=0
n=1
.do(k < 10)
  k+=1
  code:=cu("ABCDEFGHIJ",n+k,1)
  .if(k == 5) n:="x"
.end_do
;none
.failed:
;error '$filerr' on '$poc1' at 'k': <'code'>
bye
