.; The rest of a .rep line runs from compiled steps round after round, and gives what its statements give one by one:
.; decimal sums, a condition last, a branch that runs only late, texts and functions that leave the steps for the
.; ordinary run, values too large for the steps, and errors that name the line of the loop.
.ver 3
.enable substitution
i=0
total=0.01
hits=0
.rep(i < 2000) i+=1;amount=i*0.25+1.05;total=total+amount;.if(amount > 480) hits+=1
;sums 'total' 'hits' 'i' 'amount'
.; Only the last rounds take the branch, compiled before it had run.
n=0;late=0
.rep(n < 100) n+=1;.if(n > 97) late=late+n*2
;late 'n' 'late'
.; Updates by .inc and .dec, a blank behind ";", and the line indented.
u=0;v=100
  .rep (u < 50) .inc u; .dec v 2;.if(v < 10) .inc v 3
;updates 'u' 'v'
.; The condition that ends the line in its other forms: in braces, with ".else", turned, and a branch in braces
.; whose statements leave the steps in its middle.
a=0;b=0;c=0;g=0;h=0;y:=""
.rep(a < 30) a+=1;.if(zb(a,3) == 0) {b+=1} .else {c+=a}
.rep(g < 20) g+=1;.if(g > 15) h=h+g .else .if(g > 10) h=h-1 .else h=h*1.5
.rep(b < 25) b+=1;.ifnot(b < 20) c=c+100
.rep(g < 26) g+=1;.if(g > 22) {h+=1;y:=cu(y+"xy",1,5);h=h*2} .else {h+=3}
;other forms 'a' 'b' 'c' 'g' 'h' <'y'>
.; Its condition false from the start: nothing runs.
m=5
.rep(m < 5) m+=1;m=m*100
;none 'm'
.; A text function in the middle: the steps leave and take the line up from it.
j=0;w:=""
.rep(j < 12) j+=1;w:=cu(w+"ab",1,7);s=strl(w)+j
;texts 'j' <'w'> 's'
.; Products that outgrow what a number holds.
.onerr large
p=1;q=0
.rep(q < 41) q+=1;p=p*3
.large:
;large '$filerr' on line '$poc1': 'q' 'p'
.; Places of its own, and rounding.
.enable round
r=0;c=0
.rep(c < 40) c+=1;r=[2]r+c/3;.if(zb(c,7) == 0) r=[4]r*1.01
;places 'c' 'r'
.disable round
.; Inside a loop of lines, and behind a called procedure that changes what it counts.
o=0;t=0
.do(o < 3)
  o+=1
  x=0
  .rep(x < o*4) x+=1;t=t+x*o
  .call add(t,o)
.end_do
;nested 'o' 't'
.; An error in a statement of a round, and one in the condition, each on the line of the loop.
.onerr bad
d=10;e=0
.rep(d > -3) d-=1;e=e+100*d;.if(d == 2) e=e+nowhere
;not reached
.bad:
;error '$filerr' on line '$poc1': 'd' 'e'
.onerr worse
f=0
.rep(f*f*f*f*f*f*f*f*f*f*f*f*f*f*f*f*f*f*f*f > -1) f+=1
;not reached
.worse:
;error '$filerr' on line '$poc1': 'f'
bye
.add:(sum,by)
sum=sum+by
.end_call
