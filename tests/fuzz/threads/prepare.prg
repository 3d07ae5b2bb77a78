%cpo
zak
%
_openw z zak
i=0
.do(i < 6)
i+=1
z.cis=i
z.mesto:="Brno"
.if(i > 3) z.mesto:="Cheb"
z.castka=i*10
_write z 0
.end_do
_close z
bye
