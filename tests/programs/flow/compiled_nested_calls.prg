.ver 3
.enable substitution
.; test: exit 1
.; A procedure that calls another from its compiled lines: what the inner one does to the names passed, to those
.; that it finds of its caller, and to its own, is what the lines do, round after round.
z:=""
total=0.00
parts=0.0000
count=0
w=100
i=0
.do(i < 2000)
  i+=1
  .call tax(i*1,total,parts,count)
.end_do
;tax 'total' 'parts' 'count' 'w'
.ifndf net ;net has gone
.; A variable that the caller makes in one branch only, before the call, is found by the inner one there alone.
i=0
s=0
.do(i < 60)
  i+=1
  .call maybe(i,s)
.end_do
;maybe 's'
.; Within a block, and two deep.
i=0
s=0
.do(i < 300)
  i+=1
  .call outer(i,s)
.end_do
;outer 's'
.; An error in the inner one's lines names its line.
i=0
.do(i < 3000)
  i+=1
  .call tax(i,total,parts,count)
  .call risky(i)
.end_do
bye
.tax:(n,sum,shares,many)
net=[2]n*0.37
rate=0
.call rateof(n,net,rate)
vat=[2]net*rate
sum=sum+net+vat
share=[4]vat/7
shares=shares+share
.if(vat > 50) many+=1
.end_call
.rateof:(k,base,found)
.if(base > 100)
.begin
  .if(zb(k,4) == 0) found=0.2100 .else found=0.1500
.else
  found=0.1000+w/10000
.end
.end_call
.maybe:(v,out)
.if(v > 30) w=7
.call seen(v,out)
.end_call
.seen:(x,y)
y=y+x*w
.end_call
.outer:(v,out)
.if(v > 100)
.begin
  half=v/2
  .call middle(half,out)
.end
out=out+1
.end_call
.middle:(x,y)
q=zb(x,7)
.call seen(q,y)
y=y+q
.end_call
.risky:(v)
t=v*2
.call deeper(t)
.end_call
.deeper:(x)
r=x+1
.if(x > 5000) r=r+missing
.end_call
