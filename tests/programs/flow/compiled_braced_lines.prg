.; Branches in braces over lines in loops that run from compiled steps: taken late, holding a text, a statement that
.; runs as it stands, a condition of its own and a way out of the loop; in a loop of a jump back to a label as well.
.ver 3
.enable substitution
a=0
b=0
t:=""
k=0
.do(k < 50)
  k+=1
  .if(k > 40) {
    a+=k
    .if(k == 45) "inside 'k' 'a'"
    t:=t+"y"
    b=b+a*2
  }
  .if(k == 48) {
    .break
  }
  b+=1
.end_do
;'k' 'a' 'b' <'t'>
n=0
s=0
.top:
n+=1
.if(zb(n,3) == 0) {
  s=s+n
}
.if(n < 30) .goto top
;'n' 's'
bye
