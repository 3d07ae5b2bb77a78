.; Loops that test flags and names, in each layout of a condition, and conditions chained behind ".else": the
.; flags change inside the loop, a name comes into being in its last rounds, and a flag that a number replaces ends
.; the loop with the error of its line.
.ver 3
.enable substitution
k=0
a=0
b=0
c=0
d=0
e=0
.sett on
.setf off
.do(k < 30)
  k+=1
  .ift on a+=1
  .iff on a+=1000
  .iff off {b+=1} .else {b+=1000}
  .ifdf late c+=1
  .ifndf late
  .begin
    c+=100
  .else
    c+=10000
  .end
  .ift on {
    d+=k
  }
  .if(k < 5) e+=1 .else .ift off e+=1000 .else .iff on e+=100000 .else .ifdf on e+=10 .else e+=99
  .if(k == 20) .setf on
  .if(k == 25) late=1
.end_do
;'k' 'a' 'b' 'c' 'd' 'e'
.onerr failed
k=0
.do(k < 10)
  k+=1
  .ift on a+=1 .else b+=1
  .if(k == 4) on=7
.end_do
;none
.failed:
;error '$filerr' on '$poc1' at 'k': 'a' 'b'
bye
