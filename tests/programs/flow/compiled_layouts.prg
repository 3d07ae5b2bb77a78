.; Loops whose bodies run from compiled steps however they are laid out: remarks, ".continue" alone and under a
.; condition, blocks within blocks whose conditions first run late, braces over lines with ".else" behind the closing
.; brace or on the line below, a condition behind ".else", statements joined by ";" in braces and in front of a
.; condition, and ".ifnot".
.ver 3
.enable substitution
k=0
a=0
b=0
c=0
d=0
e=0
f=0
g=0
h=0
t:=""
.do(k < 60)
  k+=1
! a remark
  .if(zb(k,7) == 0) .continue
  .if(k > 20)
  .begin
    .if(k > 40)
    .begin
      a+=k
    .else
      b+=1
    .end
  .end
  .if(k > 50) {
    c+=2
  } .else {
    c+=1
  }
  .if(k < 5) {
    d+=k
  }
  .else {
    d+=100
    .if(k == 55) .continue
    d+=1
  }
  .if(k == 58) {
    "at 'k': 'a' 'b' 'c' 'd'"
  }
  .if(k > 58) .continue
  b+=1000
  .if(k < 10) e+=1 .else .if(k > 30) e+=100
  .if(k > 45) {f+=1; g=g+f} .else {g+=2; t:=t+"t"; f+=3}
  f+=1;.if(k == 50) t:=t+"!"
  .ifnot(k > 3 && k < 57) h+=1
  .ifnot(k <> 20) t:=t+"?"
.end_do
;'k' 'a' 'b' 'c' 'd' 'e' 'f' 'g' 'h' <'t'>
bye
