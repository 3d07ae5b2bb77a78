.; Branches in braces over lines within further ones and around blocks, compiled: a statement inside the innermost
.; leaves the steps and comes back, and an error there names its own line.
.ver 3
.enable substitution
k=0
a=0
b=0
c=0
.sett on
.do(k < 40)
  k+=1
  .if(k > 10) {
    .ift on {
      a+=1
      .if(k == 30) {
        ;at 'k': 'a' 'b' 'c'
      }
    } .else {
      b+=1
    }
    .if(k > 20)
    .begin
      .ifdf a {
        c+=k
      }
    .else
      c+=1
    .end
  }
  .if(k == 35) .setf on
.end_do
;'k' 'a' 'b' 'c'
.onerr failed
k=0
.do(k < 10)
  k+=1
  .if(k > 2) {
    .if(k > 5) {
      a=a+on
    }
  }
.end_do
.failed:
;error '$filerr' on '$poc1' at 'k': 'a'
bye
