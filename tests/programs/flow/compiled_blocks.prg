.; Blocks, branches behind ".else" and statements joined by ";" in loops that run from compiled steps: a value
.; beyond 64 bits, a text, a call, an error taken by .onerr, .break and .continue inside a block make a round leave its
.; steps in the middle of a block or a line and come back, and the blocks stay balanced for what follows the loop.
.ver 3
.enable substitution
a=0
b=0
c=0
big=1
t:=""
k=0
.do(k < 60)
  k+=1
  .if(k > 20)
  .begin
    a+=k
    .if(k > 40)
    .begin
      big=big*3
      .if(k == 45) .call note(k)
    .else
      b+=1;big=big+1;c=c+k
    .end
  .else
    c-=1;t:=t+"x";b+=2

    .if(k == 7) .continue
  .end
  .if(k == 55) .break
.end_do
;'k' 'a' 'b' 'c' <'t'> 'big'
.; An error in the middle of a block, taken by the handler inside the loop's lines.
.onerr caught
n=0
g=1
k=0
.do(k < 5)
  k+=1
  .if(k <= 3)
  .begin
    n+=1;m=n*2;g=g*1000000000000
  .else
    n+=100
  .end
.end_do
.caught:
;caught 'k' 'n' 'm' 'g' '$filerr'
.onerr
.; The block words after it still pair as they should.
.if(k == 2 && m == 4)
.begin
;after the loop
.else
;wrong
.end
.; A branch that runs for the first time late, and a branch behind ".else" that joins statements.
x=0
y=0
k=0
.do(k < 30)
  k+=1
  .if(k < 25) x+=1 .else y+=k
  .if(k == 29)
  .begin
    y=y*3;x=x-1
  .end
.end_do
;'x' 'y'
bye
.note:(v)
;note 'v'
.end_call
