.; Loops of a label and a jump back whose bodies hold statements that the steps leave for: a round goes on from its
.; steps behind each, unless the statement has jumped, made a variable, changed a setting or failed.
.ver 3
.enable substitution
.enable quiet
%cpo
goods
%
_openw r goods
i=0
.fill:
i+=1
r.title:="T'i'"
r.amount=i*1.25
_write r 0
.if(i < 40) .goto fill
_close r
.; A table read to its end, the way out behind a flag, a line printed now and then.
_openr r goods
n=0
s=0
.walk:
_read +r
.ift $eof .goto walked
n+=1
s=s+r.amount
.if(n == 25) ;half 's' <'r.title'>
.goto walk
.walked:
_close r
;'n' 's'
.; A variable made in the third round, the places of quotients changed from the fifth, an error in the ninth.
.onerr failed
k=0
.more:
k+=1
.if(k == 3) fresh=k
.if(k >= 5) .defn 2
q=k/3
;'k' 'q'
.if(k == 9) _read nothing 1
.if(k < 12) .goto more
.failed:
;'k' 'fresh' 'q' '$filerr'
.; A jump from the body to a label behind the loop, and one to a label before it.
m=0
.again:
m+=1
.if(m == 4 || m == 8) .goto out
;m 'm'
.goto again
.out:
.if(m < 8) .goto again
;'m'
bye
