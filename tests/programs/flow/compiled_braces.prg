.; Branches in braces on the line of their condition, in loops that run from compiled steps: with and without
.; ".else", empty, the same text in both, statements joined inside, a text, and a branch that first runs late.
.ver 3
.enable substitution
a=0
b=0
c=0
t:=""
k=0
.do(k < 40)
  k+=1
  .if(k > 30) {a+=k}
  .if(k < 10) {b+=1} .else {b+=2}
  .if(k == 5) {} .else {c+=1}
  .if(k > 35) {c+=1} .else {c+=1}
  .if(k == 20) {a=a*2;b=b+100}
  .if(k < 4) {t:=t+"x"} .else { }
  .if(k == 39) {c=c*1000}
.end_do
;'k' 'a' 'b' 'c' <'t'>
.; Braces over lines, beside the ones on a line.
k=0
.do(k < 6)
  k+=1
  .if(k > 3) {
    a+=1
  } .else {
    b+=1
  }
  .if(k == 2) {c=0}
.end_do
;'k' 'a' 'b' 'c'
bye
