.ver 3
.enable substitution
.; test: exit 1
.; A routine that each round goes to runs from its compiled lines once it has run to its .return, on the
.; variables of the caller; a branch that runs for the first time late, and a routine within it.
i=0
sum=0.00
big=0
.do(i < 2000)
  i+=1
  .gosub add
.end_do
;add 'sum' 'big' 'i'
.; A routine that makes a variable the first time, and one that a condition goes to.
i=0
.do(i < 50)
  i+=1
  .gosub count
  .if(i == 25) .gosub away
.end_do
;count 'seen' 'far'
.; Texts that its lines assign, of a literal and of another text, reach the caller in every round.
i=0
word:=""
last:="none"
.do(i < 30)
  i+=1
  word:="a"
  .gosub name
.end_do
;name 'word' 'last' 'i' '$strlen'
.; A text that a routine assigns, where it runs from the statement behind ";".
word:="first"
who:=""
i=0
.do(i < 3)
  .if(i == 2) word:="third"
  i+=1; .gosub naming
.end_do
;naming 'who' 'strl(who)'
.; An error in its lines, once they run from their steps, names the line.
i=0
.do(i < 3000)
  i+=1
  .gosub risky
.end_do
bye
.add:
sum=[2]sum+i*0.37
.if(i > 1500)
.begin
  big+=1
  .gosub more
.end
.return
.more:
sum=sum+1
.return
.count:
.ifndf seen seen=0
seen=seen+i
.return
.away:
far=i
.return
.name:
last:=word
word:="routine"
.return
.naming:
who:=word
.return
.risky:
r=[2]i*1.5
.if(i == 2500) r=r+missing
.return
