.ver 3
.enable substitution
.onerr a
.xy 27,1
.a:
;'$filerr'
.onerr b
.okno(21,1,1,5,5,0,0)
.b:
;'$filerr'
.onerr c
.okno(1,1,1,5,5,0,0)
.okno(1,1,1,5,5,0,0)
.c:
;'$filerr'
.onerr d
.zrus(7)
.d:
;'$filerr'
.onerr e
.frame 3,15,y5q
.e:
;'$filerr'
.onerr f
.more:
.win(1,1,3,3)
last=$strlen
.goto more
.f:
;'$filerr' 'last'
bye
