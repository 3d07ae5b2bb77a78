.es
%cpo
zak
%
_openw r zak
i=0
.do(i < 4)
i+=1
r.cislo=i
r.jmeno:="jméno 'i'"
r.mesto:="město 'i'"
_write r 0
.end_do
_close r
bye
