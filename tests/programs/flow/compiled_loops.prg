.; A loop body of lines that run from their kept forms gives what the lines give one by one. Each case runs twice:
.; alone, and beside a call of a function, which makes every round run line by line.
.ver 3
.enable substitution
.; Places that differ, and products that are rounded and then cut off.
.disable round
pass=0
.do(pass < 4)
pass+=1
.if(pass == 3) .enable round
a=1
b=7
c=0
d=100
e=-1000
f=5000.00
g=1.25
k=0
.if(pass == 1 || pass == 3) .goto alone
.do(k < 30)
k+=1
.if(k < 16) a=a*10+1
b=b*1.5-0.25
c-=k*0.125
d=d*1.07
e=e/1.5-k/7
f/=1.25
g+=0.5
g+=k
w=abs(k)
.end_do
.goto shown
.alone:
.do(k < 30)
k+=1
.if(k < 16) a=a*10+1
b=b*1.5-0.25
c-=k*0.125
d=d*1.07
e=e/1.5-k/7
f/=1.25
g+=0.5
g+=k
.end_do
.shown:
;'pass': 'a' 'b' 'c' 'd' 'e' 'f' 'g'
.end_do
.; A variable made, a kind changed, a branch taken for the first time, a quotient, a text and a term in parentheses.
turn=0
.do(turn < 2)
turn+=1
k=0
n=0
v=1
.if(turn == 1) .goto plain
.do(k < 8)
k+=1
.if(k > 5) n+=k
.if(k == 3) fresh=k*2
.if(k == 4) v:="abc"
.if(k == 6) v=k+0.5
q=k/3
s:="round"
r=-(k-n)*(q+2)+(k*(n-1))
.end_do
.goto done
.plain:
.do(k < 8)
k+=1
.if(k > 5) n+=k
.if(k == 3) fresh=k*2
.if(k == 4) v:="abc"
.if(k == 6) v=k+0.5
q=k/3
s:="round"
r=-(k-n)*(q+2)+(k*(n-1))
w=abs(k)
.end_do
.done:
;'turn': 'k' 'n' 'fresh' 'v' 'q' 's' 'r'
.end_do
.; An error in a later round is reported on its line.
.onerr overflowed
big=1
k=0
.do(k < 9)
k+=1
big=big*big+1000000000
.end_do
;not reached
.overflowed:
errno=$filerr
errline=$poc1
;overflow 'errno' on line 'errline' in round 'k'
.; A variable summed into itself, by one of other places, and by itself.
turn=0
.do(turn < 2)
turn+=1
a=1
b=0.5
c=3
t=0.125
k=0
.if(turn == 1) .goto summed
.do(k < 12)
k+=1
a=a+k
b=b+t
c=c+c
t=t+0.25
.end_do
.goto added
.summed:
.do(k < 12)
k+=1
a=a+k
b=b+t
c=c+c
t=t+0.25
w=abs(k)
.end_do
.added:
;'turn': 'a' 'b' 'c' 't'
.end_do
.; Switches changed by statements of the round: each line computes under the switches that stand when it runs.
.disable round
k=0
sx=0
sy=0
sz=0
.do(k < 8)
k+=1
x=k*0.25*0.5
.enable round
y=k*0.25*0.5
.defn 3
z=k/8
.defn 0
.disable round
sx=sx+x
sy=sy+y
sz=sz+z
.end_do
;switched 'sx' 'sy' 'sz'
