.; Conditions on searches and lengths of texts in loops that run from compiled steps: alone, joined, turned round and
.; behind ".else", on either side of the comparison; the text searched changes within the loop, and a number compared
.; that becomes a text ends the loop with the error of its line.
.ver 3
.enable substitution
k=0
a=0
b=0
c=0
d=0
w:="xDEFy"
code:=""
.do(k < 30)
  k+=1
  code:=cu("ABCDEFGHIJ",zb(k,10)+1,1)
  .if(t1("DEF",code) > 0) a+=1
  .if(0 < t1(w,code) && k > 3) b+=1
  .if(!(t1(code,"E") == 1) || k == 7) c+=1
  .ifnot(t0(w,code) >= 2) d+=1 .else .if(strl(w) > 5) d+=100
  .if(k == 15) w:="Žluťoučký kůň DEF"
.end_do
;'k' 'a' 'b' 'c' 'd'
.onerr failed
k=0
least=0
.do(k < 10)
  k+=1
  .if(e0(w,"žluťoučký kůň def") == least) a+=1
  .if(k == 4) least:="none"
.end_do
;none
.failed:
;error '$filerr' on '$poc1' at 'k': 'a'
bye
