.; Text operands of a function while a subroutine in a later operand assigns them.
.enable substitution
tx:="abc/0"
n=t1(tx,gsb("grow"))
;'n' 'tx'
tx:="abc"
n=strl(tx)*100+gsb("grow")+t0(tx,"TEXT")
;'n'
tx:="abc"
row:=tx+"/"+cu(tx,1,gsb("grow")+2)+"/"+tx
;'row'
tx:="a text much longer than before, 1"
n=t1(tx,dv(7,4,tx))
;'n' 'tx'
bye
.grow:
tx:="a text much longer than before, 0"
.return
