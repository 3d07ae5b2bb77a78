.; Chains of branches in braces within branches on one line, and braces behind ".else .if", in a loop: each round
.; gives what the line gives, a statement inside the innermost leaves the steps, and an error there names its line.
.ver 3
.enable substitution
k=0
a=0
b=0
c=0
d=0
.sett on
.do(k < 40)
  k+=1
  .if(k <= 10) {a+=1} .else {.if(k <= 20) {b+=1} .else {.if(k <= 30) {c+=1} .else {d+=1}}}
  .if(k == 5) {a+=100} .else .if(k == 6) {b+=100}
  .if(k != 7) {} .else d+=10000
  .ifnot(k > 3) {c+=1000} .else {.ift on {.if(k == 25) ;at 'k': 'a' 'b' 'c' 'd' .else d+=1000}}
.end_do
;'k' 'a' 'b' 'c' 'd'
.onerr failed
k=0
.do(k < 10)
  k+=1
  .if(k <= 2) {a+=1} .else {.if(k <= 5) {b+=1} .else {a=a+on}}
.end_do
.failed:
;error '$filerr' on '$poc1' at 'k': 'a' 'b'
bye
