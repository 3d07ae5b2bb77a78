.; On the screen: "su:1" drops the subtotal of a single record, registers count, and an unknown name is an error.
.enable substitution
@fill
%tbn
zak
hs:2,da,su:1,ar.
Nadpis


1
1
1
castka.
mesto.
.co(qa=qa+1)


.pr(mesto r;)
.pr(qa  2;castka r 9;)
.pr(xt =;castka r 10;)
.pr(xt Celkem;castka r 0;)
%
.onerr failed
%tbn
zak
hs:2,da.
Nadpis


1
0
!

.pr(nikdo r;)

%
.failed:
;'$filerr'
bye
