.ver 3
.enable substitution
.; A mask written as a procedure, saved by .sa and taken back by .lo, is edited through its call after .er, as
.; before it was saved; leaving it returns from the call.
.cf
.bglobal
p:="jedna"
q:="dva"
.eglobal
.call form()
.sa mask.sav
.cf
.lo mask.sav
.er
.call form()
;p='p' q='q' at '$exstat' left '$nul'
bye
.form:()
.ba
.rda 2,2,p,8
.rda 3,2,q,8
.end_call
