.; A character that the code page lacks is four bytes, which may look like a blank, a NUL, a quote or a line end.
.es
off
price:="5 ₹"
joined:=price|"ñ"|"!"
n=strl("„a“")
;'joined' 'n' ['price%r5']
@echo • ₹
.test "a₹b•c" "₹•" p,q,r
;'p' 'q' 'r'
joined:=rp("a• b"," ","_",1)+pa("• c d"," "," ",1)
;'joined'
%cpo
notes
%
_openw t notes
t.fixed:="ñ ₹"
t.loose:="…"
t.short:="a₹"
t.memo@="Вот Њ"
_write t 0
_close t
%ari
.
notes
loose:=loose|"•Т"
%
_openr t notes
_find t loose "…•Т";
.if(t.fixed == "ñ ₹") ;equal
joined:=t.fixed|t.loose|t.short|t.memo
;'joined'
bye
