.; A character that the code page lacks is one character, and the bytes of its code match nothing: not in the
.; searches, not as the "?" of a conditional, not as a comment's "<*" or "*>", not as a line end.
.enable substitution
t:="aβγαb"
.left+ t "α"
;left+ '$strlen' '$filerr'
.left- t "aβ"
;left- '$strlen' '$filerr'
.right+ t "β"
;right+ '$strlen'
.right- t "b"
;right- '$strlen'
.testa t[3] "αb"
;testa '$strlen'
x=1
y:={x==1?"⨼ok㸪":"no"}
;'y'
z:={x==1?"ͽĿ":"no"}
;'z'
.if({x==2?"Ŀ":"ͽ"} == "ͽ") ;condition
m@="xĊαy"
.find m "α"
;find '$strlen' '$filerr' '$exstat'
s:=smem("aĊb","new",10001)
;'s'
.; Widths count it as one, and a cut keeps it whole: substitution, and a field too short for the text.
w:="a°b°c"
;['w%3'] ['w%4'] ['w%8'] ['w%r8'] ['w%x8'] ['w[2:3]']
_openw r (nazev(re:6)) t
r.nazev:="x°°"
;['r.nazev']
_close r
bye
