.ver 3
.enable substitution
.; test: exit 1
.; A procedure called in each round of a loop runs from its compiled lines once it has run to its end. What it
.; leaves is what its lines leave: rounding to places, passed variables changed, its own ones gone.
total=0.00
parts=0.0000
many=0
net=5
i=0
.do(i < 3000)
  i+=1
  .call tax(i,total,parts,many)
.end_do
;tax 'total' 'parts' 'many' 'net'
.ifndf vat ;vat has gone
.; A name read before the procedure makes it is the caller's.
i=0
g=0
.do(i < 12)
  i+=1
  .call grow(g)
.end_do
;grow 'g' 'net'
.; Values passed, of other places and kinds; nothing passed.
i=0
s=0
.do(i < 40)
  i+=1
  .call scale(i*2,s)
  .call scale(2.5,s)
  .if(i > 30) .call scale(i/3,s)
.end_do
;scale 's'
.; Returning from within a block, and calling itself.
i=0
c=0
.do(i < 20)
  i+=1
  v=i*60
  .call cap(v)
  c=c+v
  r=1
  .call fact(zb(i,8)+1,r)
  c=c+r
.end_do
;cap 'c'
.; An error in its lines, once they run from their steps, names the line.
i=0
.do(i < 3000)
  i+=1
  .call risky(i,total)
.end_do
;not reached 'total'
bye
.tax:(n,sum,shares,count)
net=[2]n*0.37
.if(net > 1000)
.begin
  .if(zb(n,4) == 0) rate=0.2100 .else rate=0.1500
.else
  rate=0.1000
.end
vat=[2]net*rate
share=[4]vat/7
sum=sum+net+vat
shares=shares+share
.if(vat > 50) count+=1
.end_call
.grow:(a)
a=a+net
net=a*2
a=a+net
.end_call
.scale:(x,into)
y=[3]x/7
into=into+y
.end_call
.cap:(v)
.if(v > 500)
.begin
  v=500
  .return
.end
v=v+1
.end_call
.fact:(n,r)
.if(n > 1)
.begin
  m=n-1
  .call fact(m,r)
  r=r*n
.end
.end_call
.risky:(a,sum)
b=[2]a*1.5
.if(a == 2500) b=b+missing
sum=sum+b
.end_call
