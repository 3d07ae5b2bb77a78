.ver 3
.enable substitution
.; The calculator: "*" and ":" bind tighter than "+" and "-", equal ranks go left to right, and Enter is the power.
.; Ins hands the display on; Esc gives 999999999999999999, the value that means no result.
x=kalk(2,5,1)
;2+3*4= 'x'
x=kalk(2,5,1)
;7:2= 'x'
x=kalk(2,5,1)
;8:2:2= 'x'
x=kalk(2,5,1)
;1.5 BS 'x'
x=kalk(2,5,1)
;3 M+ 2 power 10 M+ MR 'x'
x=kalk(2,5,1)
;clicks 'x'
x=kalk(2,5,1)
;Esc 'x'
.; F10 in an input shows the calculator, and Ins types its display there; Esc types nothing.
.asks s Číslo
;typed 's'
.asks s Číslo
;not typed 's'
bye
