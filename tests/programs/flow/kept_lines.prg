.; test: exit 1
.; Lines run again from what was kept of them do what they did the first time.
.ver 3
.enable substitution
.; Branches of one line: an assignment, a text line, several assignments.
i=0
n=0
.do(i < 6)
i+=1
.if(i > 3) n+=10
.if(i < 3) ;small 'i'
.if(i == 4) n+=1,n+=2
.end_do
;n='n'
.; A variable that changes its kind between rounds.
k=0
v=5
.do(k < 4)
k+=1
.if(k == 3) v:="abc"
.if(k == 4) v=7
size=strl("<'v'>")+t0(up("<'v'>"),"C")
;round 'k': 'v' 'size'
.end_do
.; Loops in loops, and a loop of a subroutine.
j=0
total=0
.do(j < 3)
j+=1
m=0
.do(m < j)
m+=1
total+=m
.end_do
.end_do
;total='total'
s=addup(4)+addup(3)
;sums='s'
.; An error in a later round names its line, first in the head of a loop, then in a condition.
.onerr caught
q=1
.do(q*q > 0)
q=q*1000000
.end_do
.caught:
errno=$filerr
errline=$poc1
;caught 'errno' on line 'errline' at 'q'
big=1
r=0
.do(r < 5)
r+=1
.if(big*big > 0) big=big*1000000
.end_do
;not reached
.addup:(count)
c=0
result=0
.do(c < count)
c+=1
result+=c
.end_do
.return(result)
.end_call
