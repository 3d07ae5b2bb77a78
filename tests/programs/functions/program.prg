.; Functions that run subroutines, queue keys and ask in a box.
.enable substitution
n=1+call("greet")+gsb("again")+2
;'n'
n=hkey("65,$F1,x,66")
a=key(1)
;'a'
n=msg("Smazat?","Otázka",3,4,2)
;'n'
bye
.again:
;again
.return
.greet:()
;hello
.end_call
