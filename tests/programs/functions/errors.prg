.; A wrong or missing operand is a numbered error.
.enable substitution
.onerr case0
n=sqrt(-1)
;no error
.case0:
;sqrt(-1) '$filerr'
.onerr case1
n=ln(0)
;no error
.case1:
;ln(0) '$filerr'
.onerr case2
n=log(-1)
;no error
.case2:
;log(-1) '$filerr'
.onerr case3
n=pow(-8,0.5)
;no error
.case3:
;pow(-8,0.5) '$filerr'
.onerr case4
n=pow(10,19)
;no error
.case4:
;pow(10,19) '$filerr'
.onerr case5
n=exp(50)
;no error
.case5:
;exp(50) '$filerr'
.onerr case6
n=tan(90)
;no error
.case6:
;tan(90) '$filerr'
.onerr case7
n=dn(1)
;no error
.case7:
;dn(1) '$filerr'
.onerr case8
n=dadt("1.1.2024 25:00")
;no error
.case8:
;dadt(1.1.2024 25:00) '$filerr'
.onerr case9
n=strl(dll("nosuchlib","f",""))
;no error
.case9:
;strl(dll(nosuchlib,f,)) '$filerr'
bye
