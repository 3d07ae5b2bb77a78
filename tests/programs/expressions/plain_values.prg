.; Whole numbers go into a quoted text as substitution writes them, and "up" and "lo" leave codes as they are.
.enable substitution
a=0
b=-7
c=99
d=100
e=-100
f=1234567890123
g=-987654321
h=-0.5
t:="<'a'|'b'|'c'|'d'|'e'|'f'|'g'|'h'>"
;'t'
u:=up("ab"+char(1)+"cd"+"ef")
;'strl(u)' 't1(u,"AB")' 't1(u,"cdEF")' 't1(u,"CD")'
u:=lo("XY"+char(1)+"ZW"+"Q"+char(2))
;'strl(u)' 't1(u,"xy")' 't1(u,"ZWq")' 'numb(cu(u,6,1))'
u:=up("ťuk"+char(1))
;'strl(u)' 't1(u,"ŤUK")'
u:=up("abcdefghij"+char(1)+"xyz"+"klmnopqrstuv")
;'strl(u)' 't1(u,"ABCDEFGHIJ")' 't1(u,"xyzKLMNOPQRSTUV")'
u:=up("abcdefgh"+char(0)+"ijklmnopqrstuvwxyzčš")
;'u'
bye
