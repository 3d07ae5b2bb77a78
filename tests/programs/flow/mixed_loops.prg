.; Loop bodies that hold statements beside lines of arithmetic give what their lines give one by one.
.ver 3
.enable substitution
.; Records written and read back, with fields assigned, summed and looked up between the sums.
_openw r (id(dd:7:0),name(re:12),amount(dd:7:2)) people
i=0
k=0
price=0.00
.do(i < 300)
i+=1
k+=7919
.if(k >= 1009) k-=1009
code=k+100
price+=0.37
.if(price > 10) price-=10
r.id=i
r.name:="N'code'"
r.amount=price
_write r 0
.end_do
_close r
_openr r people
i=0
total=0.01
.do(i < 300)
i+=1
_read r i
total=total+r.amount
.if(i == 150) name:=r.name
.end_do
;written 'i' 'total' 'name' 'k'
.; A statement that makes a variable in a late round, and one in every round.
i=0
n=0
.do(i < 40)
i+=1
n+=i
.if(i == 30) _read r 7
.if(i > 30) late=r.amount+i
.if(i == 33) _openr q people
.if(i > 33) _read q i
.if(i > 33) later=q.amount*2+late
.end_do
_close q
;made 'n' 'late' 'later'
.; A statement that jumps out of the loop, and one that leaves it.
i=0
n=0
.do(i < 100)
i+=1
n+=3
_read r i
.if(r.id == 61) .goto out
n+=r.id
.end_do
.out:
;jumped 'i' 'n'
i=0
n=0
.do(i < 100)
i+=1
_read r i
.if(i == 45) .break
n+=i*2
.end_do
;left 'i' 'n'
.; The error of a statement taken by .onerr, once inside the body and once behind it.
i=0
n=0
missed=0
.do(i < 20)
i+=1
.onerr skipped
_read r i
.if(i == 4 || i == 9) _read q 1
n+=r.amount
.goto counted
.skipped:
missed+=1
.counted:
n+=1
.end_do
;inside 'n' 'missed'
.onerr behind
i=0
n=0
.do(i < 20)
i+=1
n+=i
_read r i
.if(i == 13) _read q 1
n+=r.id
.end_do
.behind:
errno=$filerr
;behind 'errno' 'i' 'n'
.; A field of a table that is closed inside the loop.
.onerr closed
i=0
n=0
.do(i < 20)
i+=1
_read r i
.if(i == 5) _close r
n+=r.amount
.end_do
.closed:
errno=$filerr
errline=$poc1
;closed 'errno' on line 'errline' at 'i' 'n'
.; Blocks, a loop in the loop, and a jump to a label of the body.
i=0
n=0
m=0
.do(i < 30)
i+=1
.if(i > 10)
.begin
n+=i
.if(i > 20) .continue
m+=1
.else
m+=100
.end
j=0
.do(j < 3)
j+=1
n+=j
.end_do
.if(i == 25) .goto inner
n+=1
.inner:
m+=2
.end_do
;blocks 'i' 'n' 'm' 'j'
.; A line continued on the next.
i=0
n=0
.do(i < 10)
i+=1
n=n+\\
i*2
n+=1
.end_do
;continued 'i' 'n'
.; Fields stored from the steps: one that overflows, then a record variable closed and opened on another table.
_openw w (id(dd:7:0),amount(dd:5:2)) small
.onerr overflow
i=0
v=999980.00
.do(i < 20)
i+=1
v+=7.5
w.id=i
w.amount=v
_write w 0
.end_do
.overflow:
errno=$filerr
errline=$poc1
;overflow 'errno' on line 'errline' at 'i' 'v'
_close w
_openw w small
.onerr reopened
i=0
n=0
.do(i < 20)
i+=1
w.amount=i
.if(i == 3) _close w
.if(i == 3) _openw w small
.if(i == 6) _close w
.if(i == 6) _openw w (amount(re:4),id(dd:7:0)) other
w.id=i
n+=w.id
.end_do
.reopened:
;reopened at 'i' 'n'
.; A statement of the body that runs the same loop again, in a call of the function that holds it.
_openr r people
total=depth(3)
;nested 'total' 'r.id'
.; Fields as the operands of longer sums, products and quotients, alone, and counted.
i=0
a=0.01
b=0
c=0.00
.do(i < 300)
i+=1
_read r i
a=a+r.amount*3-r.id/7
b=r.amount*r.amount+b-r.id
c+=r.amount
d=r.amount
.end_do
;fields 'a' 'b' 'c' 'd'
bye
.depth:(n)
.if(n == 0) .return(2)
s=0
j=0
.do(j < 3)
j+=1
s+=n
_read r depth(n-1)
s+=r.id
.end_do
.return(s)
.end_call
